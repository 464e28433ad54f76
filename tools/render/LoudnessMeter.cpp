/*
 * Feeds audio to libebur128 as interleaved floats and reads loudness, range and true peak back
 * from its state. The queries on one meter pass a list of one to the static versions, so a single
 * track and an album take the same path. For loudness and range the library gets all the states
 * together, so the figures come from the joined material and are not averages of the tracks' own
 * results.
 */
#include "tools/render/LoudnessMeter.h"

#include <ebur128.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace
{
constexpr double minusInfinity = -std::numeric_limits<double>::infinity();
constexpr double gatingBlockSeconds = 0.4;

double decibelsOf (double amplitude)
{
    return amplitude > 0.0 ? 20.0 * std::log10 (amplitude) : minusInfinity;
}

// State is private to LoudnessMeter, so its member functions pass in a lambda that reaches the
// pointer. The meters keep ownership of the states returned.
template <typename StateOf>
std::vector<ebur128_state*> statesOf (const std::vector<const LoudnessMeter*>& programme, StateOf stateOf)
{
    std::vector<ebur128_state*> states;
    for (const auto* meter : programme)
        states.push_back (stateOf (*meter));
    return states;
}

std::string formatLevel (double value, const char* unit)
{
    char text[32];
    // Rounding first sends halves away from zero, so -0.25 reads "-0.3". A value of -0.04 rounds
    // to negative zero, which adding 0.0 turns into plain zero.
    if (std::isinf (value))
        std::snprintf (text, sizeof (text), "-inf %s", unit);
    else
        std::snprintf (text, sizeof (text), "%.1f %s", std::round (value * 10.0) / 10.0 + 0.0,
                       unit);   // + 0.0: no "-0.0"
    return text;
}

std::string describe (double integrated, double range, double truePeak)
{
    return "loudness " + formatLevel (integrated, "LUFS") + " integrated, range " + formatLevel (range, "LU")
        + ", true peak " + formatLevel (truePeak, "dBTP");
}
}   // namespace

// Owns one library state. Copying is forbidden because two owners would destroy the same state
// twice.
struct LoudnessMeter::State
{
    explicit State (ebur128_state* meterIn) : meter (meterIn) {}
    ~State() { ebur128_destroy (&meter); }
    State (const State&) = delete;
    State& operator= (const State&) = delete;

    ebur128_state* meter;
};

// Each mode flag enables one of the three queries; without it the library call fails and the query
// returns its fallback value. The library takes whole hertz, so the rate is rounded for it, while
// sampleRate keeps the given value for durations.
LoudnessMeter::LoudnessMeter (int numChannels, double rate)
    : state (std::make_unique<State> (ebur128_init ((unsigned) numChannels, (unsigned long) std::lround (rate),
                                                    EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK))),
      channels (numChannels),
      sampleRate (rate)
{
    if (state->meter == nullptr)
        throw std::runtime_error ("the loudness meter cannot measure " + std::to_string (numChannels) + " channels at "
                                  + std::to_string (rate) + " Hz");
}

// Defaulted here and not in the header, because unique_ptr can delete a State only where the type
// is complete.
LoudnessMeter::~LoudnessMeter() = default;
LoudnessMeter::LoudnessMeter (LoudnessMeter&&) noexcept = default;
LoudnessMeter& LoudnessMeter::operator= (LoudnessMeter&&) noexcept = default;

void LoudnessMeter::measure (const juce::AudioBuffer<float>& block, int start, int count, float gain)
{
    // The buffer is a member so that its memory is reused from block to block. The block must have
    // at least as many channels as the meter.
    interleaved.resize ((size_t) count * (size_t) channels);
    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* samples = block.getReadPointer (channel, start);
        for (int i = 0; i < count; ++i)
        {
            // The test follows the gain, so a sample that the gain pushes to infinity becomes
            // silence too. In stereo, frame 1 of channel 1 lands at index 1 * 2 + 1 = 3.
            const auto sample = samples[i] * gain;
            interleaved[(size_t) i * (size_t) channels + (size_t) channel] = std::isfinite (sample) ? sample : 0.0f;
        }
    }
    ebur128_add_frames_float (state->meter, interleaved.data(), (size_t) count);
    // Counts frames, not single values, because summary() divides by the sample rate to get
    // seconds.
    samplesSeen += count;
}

double LoudnessMeter::integratedLufs() const
{
    return integratedLufs ({ this });
}
double LoudnessMeter::rangeLu() const
{
    return rangeLu ({ this });
}
double LoudnessMeter::truePeakDecibels() const
{
    return truePeakDecibels ({ this });
}
std::string LoudnessMeter::summary() const
{
    return summary ({ this });
}

// The pointers lead into the given vector, so they hold only while it lives and is not
// reallocated.
std::vector<const LoudnessMeter*> LoudnessMeter::programmeOf (const std::vector<LoudnessMeter>& meters)
{
    std::vector<const LoudnessMeter*> programme;
    for (const auto& meter : meters)
        programme.push_back (&meter);
    return programme;
}

double LoudnessMeter::integratedLufs (const std::vector<const LoudnessMeter*>& programme)
{
    auto states = statesOf (programme, [] (const LoudnessMeter& meter) { return meter.state->meter; });
    double loudness = minusInfinity;
    // A failed query reads the same as silence.
    if (ebur128_loudness_global_multiple (states.data(), states.size(), &loudness) != EBUR128_SUCCESS)
        return minusInfinity;
    return loudness;
}

double LoudnessMeter::rangeLu (const std::vector<const LoudnessMeter*>& programme)
{
    auto states = statesOf (programme, [] (const LoudnessMeter& meter) { return meter.state->meter; });
    double range = 0.0;
    if (ebur128_loudness_range_multiple (states.data(), states.size(), &range) != EBUR128_SUCCESS)
        return 0.0;
    return range;
}

double LoudnessMeter::truePeakDecibels (const std::vector<const LoudnessMeter*>& programme)
{
    double peak = 0.0;
    for (const auto* meter : programme)
        for (int channel = 0; channel < meter->channels; ++channel)
        {
            // Peaks are compared as linear amplitudes and converted once at the end. A channel
            // whose query fails is passed over.
            double channelPeak = 0.0;
            if (ebur128_true_peak (meter->state->meter, (unsigned) channel, &channelPeak) == EBUR128_SUCCESS)
                peak = std::max (peak, channelPeak);
        }
    return decibelsOf (peak);
}

std::string LoudnessMeter::summary (const std::vector<const LoudnessMeter*>& programme)
{
    double seconds = 0.0;
    // Each meter is divided by its own rate, so tracks at different rates add up correctly.
    for (const auto* meter : programme)
        seconds += (double) meter->samplesSeen / meter->sampleRate;

    // 14400 frames at 48000 Hz are 0.3 s and stop here; 24000 are 0.5 s and go on. True peak needs
    // no gating block, so it is reported either way.
    if (seconds < gatingBlockSeconds)
        return "loudness not measured (shorter than 0.4 s), true peak "
            + formatLevel (truePeakDecibels (programme), "dBTP");

    return describe (integratedLufs (programme), rangeLu (programme), truePeakDecibels (programme));
}
