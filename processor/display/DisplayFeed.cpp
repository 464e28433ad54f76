/*
 * Turns each chunk of input into a handful of display values held as atomics in the DisplayRecord.
 * prepare comes first, since until then the band filters have zero coefficients and read as
 * silence. displayAnalysis then runs the measurements in turn, each storing its results relaxed,
 * and raises updateCount last to mark the set as complete. The write count, decimation phase and
 * filter state carry over between chunks, so chunks must arrive in order, one call at a time.
 */
#include "processor/display/DisplayFeed.h"

#include "processor/dsp/Decibels.h"
#include "processor/dsp/FiniteOrZero.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double historyRate = 10000.0;   // history samples per second, roughly
constexpr float historyLimit = 2.0f;

// The louder of the two channels (channel 0 on a tie, channel 1 when a NaN spoils the comparison),
// made finite and held within the history's range. Without branches: which channel is louder
// changes at random on real signals.
float historySample (float a, float b) noexcept
{
    const __m128 signBit = _mm_set_ss (-0.0f);
    const __m128 va = _mm_set_ss (a), vb = _mm_set_ss (b);
    // The comparison is false when either side is NaN, which selects b.
    const __m128 aLouder = _mm_cmpge_ss (_mm_andnot_ps (signBit, va), _mm_andnot_ps (signBit, vb));
    const __m128 v = _mm_or_ps (_mm_and_ps (aLouder, va), _mm_andnot_ps (aLouder, vb));
    // Cleaning comes before the clamp, so an infinite sample becomes 0 and not 2.
    return _mm_cvtss_f32 (
        _mm_min_ss (_mm_max_ss (finiteOrZero (v), _mm_set_ss (-historyLimit)), _mm_set_ss (historyLimit)));
}

constexpr auto relaxed = std::memory_order_relaxed;
}   // namespace

void DisplayFeed::prepare (double sampleRate)
{
    // 44100 Hz gives 4.41, so step 4; 48000 Hz gives step 5. The floor of 1 keeps takeHistory's
    // loop advancing at very low rates.
    historyStep = std::max (1, (int) std::nearbyint (sampleRate / historyRate));
    historyPhase = 0;

    bandMeter.design (sampleRate);
}

void DisplayFeed::displayAnalysis (const juce::dsp::AudioBlock<const float>& chunk,
                                   const std::atomic<float>* inputGainDb, juce::AudioPlayHead* playHead) noexcept
{
    // An empty chunk would make measureBands divide by zero.
    if (chunk.getNumSamples() == 0 || chunk.getNumChannels() == 0)
        return;

    takeHistory (chunk);
    measureBands (chunk);
    if (inputGainDb != nullptr)
        checkInputOver (chunk, inputGainDb->load (relaxed));
    readTransport (playHead);

    displayRecord.historyCount.store (historyWrites, relaxed);
    // Sequentially consistent by default, so a reader that acquires this count also sees the
    // relaxed stores before it.
    displayRecord.updateCount.fetch_add (1);
}

void DisplayFeed::takeHistory (const juce::dsp::AudioBlock<const float>& chunk) noexcept
{
    const int n = (int) chunk.getNumSamples();
    const float* a = chunk.getChannelPointer (0);
    const float* b = chunk.getNumChannels() > 1 ? chunk.getChannelPointer (1) : a;

    float sum = 0.0f, peak = 0.0f;
    int taken = 0;
    int i = historyPhase;

    // With step 5, phase 0 and 12 samples this takes 0, 5 and 10 and leaves i at 15, so the next
    // chunk starts at its sample 3.
    for (; i < n; i += historyStep)
    {
        const float v = historySample (a[i], b[i]);
        displayRecord.history[historyWrites % DisplayRecord::historySize].store (v, relaxed);
        ++historyWrites;

        sum += v * v;
        peak = std::max (peak, std::abs (v));
        ++taken;
    }

    // Carries the decimation phase into the next chunk.
    historyPhase = i - n;

    // A chunk shorter than the remaining phase takes nothing and leaves the last level standing.
    if (taken > 0)
        displayRecord.inputLevel.store (0.7f * std::sqrt (sum / (float) taken) + 0.3f * peak, relaxed);
}

void DisplayFeed::measureBands (const juce::dsp::AudioBlock<const float>& chunk) noexcept
{
    const size_t n = chunk.getNumSamples();
    const bool stereo = chunk.getNumChannels() > 1;
    const auto sums = bandMeter.measure (chunk.getChannelPointer (0), stereo ? chunk.getChannelPointer (1) : nullptr,
                                         n);

    // Counts both channels' samples, so equal channels read the same as mono.
    const float count = (float) ((stereo ? 2 : 1) * n);
    displayRecord.highBandLevel.store (std::sqrt (sums.high / count), relaxed);
    displayRecord.lowBandLevel.store (std::sqrt (sums.low / count), relaxed);
    displayRecord.midBandLevel.store (std::sqrt (sums.mid / count), relaxed);
}

// Full scale reached at the input gain's raw setting; the magnitude is taken as found, so an
// infinite sample counts.
void DisplayFeed::checkInputOver (const juce::dsp::AudioBlock<const float>& chunk, float inputGainDb) noexcept
{
    float peak = 0.0f;
    for (size_t ch = 0; ch < chunk.getNumChannels(); ++ch)
        for (size_t i = 0; i < chunk.getNumSamples(); ++i)
            peak = std::max (peak, std::abs (chunk.getSample ((int) ch, (int) i)));

    // Only ever raised here, so an over outlasts later quiet chunks.
    if (peak * decibelsToGain (inputGainDb) >= 1.0f)
        displayRecord.inputOver.store (true, relaxed);
}

void DisplayFeed::readTransport (juce::AudioPlayHead* playHead) noexcept
{
    float tempo = 0.0f;
    float phase = -1.0f;

    if (playHead != nullptr)
    {
        if (const auto position = playHead->getPosition())
        {
            if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0)
                tempo = (float) *bpm;

            // Position 5.25 gives phase 0.25; a stopped transport leaves -1.
            if (const auto ppq = position->getPpqPosition();
                ppq.hasValue() && position->getIsPlaying() && std::isfinite (*ppq))
            {
                // A position just below a beat would round up to 1 in single precision.
                phase = std::min ((float) (*ppq - std::floor (*ppq)), std::nextafter (1.0f, 0.0f));
            }
        }
    }

    displayRecord.tempoBpm.store (tempo, relaxed);
    displayRecord.beatPhase.store (phase, relaxed);
}
