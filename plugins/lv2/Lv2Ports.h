#pragma once

#include <cstdint>

// The ports every product shows LV2 hosts, by index. Hosts store port values in sessions and
// presets by symbol and some by index, so this order never changes: the stereo audio ports as
// 1.0.0 published them, the latency and host-bypass ports, the host's event port (its transport
// for the panel), then one input control port per parameter in the parameter layout's order (a
// new parameter is appended).
namespace lv2Ports
{
constexpr uint32_t numAudioChannels = 2;
constexpr uint32_t firstAudioInput = 0;
constexpr uint32_t firstAudioOutput = firstAudioInput + numAudioChannels;
constexpr uint32_t latency = firstAudioOutput + numAudioChannels;
constexpr uint32_t enabled = latency + 1;
constexpr uint32_t events = enabled + 1;
constexpr uint32_t firstParameter = events + 1;

constexpr uint32_t parameterPort (int parameterIndex) noexcept
{
    return firstParameter + (uint32_t) parameterIndex;
}

// The parameter a port carries, or -1 for the other ports.
constexpr int parameterIndexOf (uint32_t port, int numParameters) noexcept
{
    return port >= firstParameter && port < firstParameter + (uint32_t) numParameters ? (int) (port - firstParameter)
                                                                                      : -1;
}
}   // namespace lv2Ports
