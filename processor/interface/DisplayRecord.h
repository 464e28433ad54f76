#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// What the audio thread publishes for the panel's animation. Every field is a relaxed atomic
// written with single 32-bit stores; updateCount is incremented last, so a panel that reads it
// with acquire order before the other fields sees a whole measurement (or, overlapping one, a mix
// of old and new values, which the display tolerates).
struct DisplayRecord
{
    static constexpr std::size_t historySize = 256;

    DisplayRecord() noexcept
    {
        for (auto& sample : history)
            sample.store (0.0f, std::memory_order_relaxed);
    }

    std::atomic<bool> displayActive { false };   // written by the editor: it is showing
    std::atomic<float> inputLevel { 0.0f };      // 0.7 RMS + 0.3 peak of the last chunk's history samples
    std::atomic<float> highBandLevel { 0.0f };
    std::atomic<float> tempoBpm { 0.0f };     // 0 without a host tempo
    std::atomic<float> beatPhase { -1.0f };   // within the quarter note while playing, else -1
    std::atomic<float> lowBandLevel { 0.0f };
    std::atomic<float> midBandLevel { 0.0f };
    std::atomic<bool> inputOver { false };   // set by the processor, taken by the editor
    std::atomic<std::int32_t> updateCount { 0 };
    std::atomic<std::uint32_t> historyCount { 0 };         // history samples written so far, wrapping
    std::array<std::atomic<float>, historySize> history;   // sample k at index k mod 256
};
