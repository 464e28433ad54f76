/*
 * Raises audio to four times the host rate in two doubling stages and brings it back down in
 * reverse order, with both channels side by side in one SSE register. The constructor designs the
 * coefficients and works out the latency, initProcessing sizes the buffers, and only then may
 * blocks be processed. Going up, each stage writes its own buffer and the second stage's is handed
 * to the caller; going down, that buffer is read back, the first stage's serves as scratch space,
 * and a fractional delay finishes at the host rate. Filter states persist between calls, so
 * consecutive blocks join without a seam.
 */
#include "processor/oversampling/PolyphaseOversampler.h"

#include <emmintrin.h>

#include <cmath>

namespace
{
using Pair = __m128;   // channel 0 in lane 0, channel 1 in lane 1

// The framework's design for stage n of an oversampler at maximum quality.
struct StageDesign
{
    float upTransition, upStopband, downTransition, downStopband;

    static StageDesign forStage (int n)
    {
        // Stage 0 gets half the transition width because its filter edge lies next to the audio
        // band. It works out at 0.05 and -90 dB up, 0.06 and -75 dB down; stage 1 gets 0.10 and
        // -80 dB, 0.12 and -65 dB.
        const float scale = n == 0 ? 0.5f : 1.0f;
        return { 0.10f * scale, -90.0f + 10.0f * (float) n, 0.12f * scale, -75.0f + 10.0f * (float) n };
    }
};

// The allpass coefficients in the framework's order: every section of the direct path, then the
// delayed path's without its first (a pure delay). Returns the number of direct sections.
size_t coefficientsOf (float transition, float stopband, std::array<float, 8>& into, size_t& count)
{
    auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transition,
                                                                                                     stopband);
    count = 0;
    for (int i = 0; i < structure.directPath.size(); ++i)
        into[count++] = structure.directPath.getObjectPointer (i)->coefficients[0];
    const size_t direct = count;
    // The skipped delay is not lost: going up it is the odd output position, going down it is the
    // value carried from one step to the next.
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        into[count++] = structure.delayedPath.getObjectPointer (i)->coefficients[0];
    return direct;
}

// Needs at least one channel. Unused lanes are zero, so they run through the same arithmetic
// harmlessly.
Pair load (const float* const* channels, size_t numChannels, size_t i) noexcept
{
    const Pair first = _mm_load_ss (channels[0] + i);
    return numChannels > 1 ? _mm_unpacklo_ps (first, _mm_load_ss (channels[1] + i)) : first;
}

// A scalar store writes lane 0 only, so channel 1 is first shuffled down into it.
void store (float* const* channels, size_t numChannels, size_t i, Pair v) noexcept
{
    _mm_store_ss (channels[0] + i, v);
    if (numChannels > 1)
        _mm_store_ss (channels[1] + i, _mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1)));
}

float lane (Pair v, int index) noexcept
{
    alignas (16) float values[4];
    _mm_store_ps (values, v);
    return values[index];
}

// A cascade of first-order allpass sections, as the framework runs it on one path:
// output = alpha input + state; state = input - alpha output.
forcedinline Pair allpassCascade (const Pair* alpha, Pair* state, size_t from, size_t to, Pair input) noexcept
{
#pragma GCC unroll 8
    // The constant bound of 8 lets the loop unroll fully; the range test picks the path, [0,
    // direct) or [direct, sections), from the shared arrays.
    for (size_t n = 0; n < 8; ++n)
        if (n >= from && n < to)
        {
            const Pair output = _mm_add_ps (_mm_mul_ps (alpha[n], input), state[n]);
            // Uses the section's old input and new output, so it must come before input is
            // replaced. With alpha 0.5, zero state and input 1, the output is 0.5 and the state
            // 0.75; a following 0 then gives 0.75.
            state[n] = _mm_sub_ps (input, _mm_mul_ps (alpha[n], output));
            input = output;
        }
    return input;
}

// The framework's flush of tiny allpass states after each block (JUCE_DSP_ENABLE_SNAP_TO_ZERO).
void snapToZero (std::array<float, 8>& states, size_t count) noexcept
{
    for (size_t n = 0; n < count; ++n)
        if (! (states[n] < -1.0e-8f || states[n] > 1.0e-8f))
            states[n] = 0.0f;
}
}   // namespace

PolyphaseOversampler::PolyphaseOversampler (size_t channels)
    : numChannels (std::min (std::max (channels, (size_t) 1), maxChannels))
{
    for (size_t n = 0; n < stages.size(); ++n)
    {
        const auto design = StageDesign::forStage ((int) n);
        auto& stage = stages[n];
        stage.upDirect = coefficientsOf (design.upTransition, design.upStopband, stage.up, stage.upSections);
        stage.downDirect = coefficientsOf (design.downTransition, design.downStopband, stage.down, stage.downSections);
    }

    // The latency and the fractional delay that makes it whole, as the framework computes them.
    juce::dsp::Oversampling<float> framework (numChannels, 2,
                                              juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                              true /* maximum quality */, false /* uncompensated */);
    // The framework object exists only to be asked for this figure and is discarded with the
    // constructor.
    const float uncompensated = framework.getLatencyInSamples();
    float delay = 1.0f - (uncompensated - std::floor (uncompensated));
    // An already whole latency gives 1 here and needs no delay. Otherwise a short delay is
    // lengthened by a sample: 5.5 gives 0.5, then 1.5, for a latency of 7, while 4.25 gives 0.75
    // and a latency of 5.
    if (delay == 1.0f)
        delay = 0.0f;
    else if (delay < 0.618f)
        delay += 1.0f;
    latency = uncompensated + delay;

    delayActive = delay > 0.0f;
    delayWhole = (int) std::floor (delay);
    float fraction = delay - (float) delayWhole;
    // Moves a whole sample into the fraction when the fraction is small: a delay of 1.5 splits
    // into 1 and 0.5, then becomes 0 and 1.5, so alpha is -0.5 / 2.5 = -0.2.
    if (fraction < 0.618f && delayWhole >= 1)
        ++fraction, --delayWhole;
    delayAlpha = (1 - fraction) / (1 + fraction);
}

void PolyphaseOversampler::initProcessing (size_t maximumBlock)
{
    // Old content is neither kept nor cleared by the resize, which reuses memory where it can;
    // reset does the clearing.
    stages[0].buffer.setSize ((int) maxChannels, (int) (2 * maximumBlock), false, false, true);
    stages[1].buffer.setSize ((int) maxChannels, (int) (4 * maximumBlock), false, false, true);
    reset();
}

// Clears signal history only; coefficients, latency and buffer sizes stay.
void PolyphaseOversampler::reset() noexcept
{
    for (auto& stage : stages)
    {
        stage.buffer.clear();
        stage.upState = {};
        stage.downState = {};
        stage.downDelay = {};
    }
    delayHistory = {};
    delayPrevious = {};
}

juce::dsp::AudioBlock<float> PolyphaseOversampler::processSamplesUp (
    const juce::dsp::AudioBlock<const float>& input) noexcept
{
    const size_t channels = std::min (input.getNumChannels(), numChannels);
    const size_t samples = input.getNumSamples();

    const float* in[maxChannels] = {};
    for (size_t ch = 0; ch < channels; ++ch)
        in[ch] = input.getChannelPointer (ch);
    upStage (stages[0], in, channels, samples);

    const float* twice[maxChannels] = {};
    for (size_t ch = 0; ch < channels; ++ch)
        twice[ch] = stages[0].buffer.getReadPointer ((int) ch);
    upStage (stages[1], twice, channels, 2 * samples);

    // The block refers to the second stage's buffer rather than a copy, so the next call
    // overwrites it. 64 host samples come back as 256.
    return juce::dsp::AudioBlock<float> (stages[1].buffer)
        .getSubsetChannelBlock (0, numChannels)
        .getSubBlock (0, factor * samples);
}

void PolyphaseOversampler::processSamplesDown (const juce::dsp::AudioBlock<float>& output) noexcept
{
    const size_t channels = std::min (output.getNumChannels(), numChannels);
    const size_t samples = output.getNumSamples();

    float* twice[maxChannels] = {};
    for (size_t ch = 0; ch < channels; ++ch)
        twice[ch] = stages[0].buffer.getWritePointer ((int) ch);
    // Overwrites the first stage's buffer, whose up-sampled content is no longer needed.
    downStage (stages[1], twice, channels, 2 * samples);

    float* out[maxChannels] = {};
    for (size_t ch = 0; ch < channels; ++ch)
        out[ch] = output.getChannelPointer (ch);
    downStage (stages[0], out, channels, samples);

    // Runs last because the delay is counted in host samples.
    if (delayActive)
        fractionalDelay (out, channels, samples);
}

// Each input sample becomes two: the direct path's output, then the delayed path's.
void PolyphaseOversampler::upStage (Stage& stage, const float* const* input, size_t channels, size_t samples) noexcept
{
    Pair alpha[maxSections], state[maxSections];
    for (size_t n = 0; n < maxSections; ++n)
    {
        alpha[n] = _mm_set1_ps (stage.up[n]);
        state[n] = _mm_setr_ps (stage.upState[0][n], stage.upState[1][n], 0.0f, 0.0f);
    }

    float* out[maxChannels] = {};
    for (size_t ch = 0; ch < channels; ++ch)
        out[ch] = stage.buffer.getWritePointer ((int) ch);

    const size_t direct = stage.upDirect, sections = stage.upSections;
    for (size_t i = 0; i < samples; ++i)
    {
        const Pair x = load (input, channels, i);
        // Both paths filter the same input sample. Each allpass has unity gain, so interleaving
        // them keeps the level without a factor of two.
        store (out, channels, i << 1, allpassCascade (alpha, state, 0, direct, x));
        store (out, channels, (i << 1) + 1, allpassCascade (alpha, state, direct, sections, x));
    }

    for (size_t n = 0; n < sections; ++n)
        for (size_t ch = 0; ch < channels; ++ch)
            stage.upState[ch][n] = lane (state[n], (int) ch);

    // The framework flushes the states of every channel it was built for.
    for (size_t ch = 0; ch < numChannels; ++ch)
        snapToZero (stage.upState[ch], sections);
}

// Every two samples of the stage's buffer become one: half the sum of the direct path's output and
// the delayed path's output of the step before.
void PolyphaseOversampler::downStage (Stage& stage, float* const* output, size_t channels, size_t samples) noexcept
{
    Pair alpha[maxSections], state[maxSections];
    for (size_t n = 0; n < maxSections; ++n)
    {
        alpha[n] = _mm_set1_ps (stage.down[n]);
        state[n] = _mm_setr_ps (stage.downState[0][n], stage.downState[1][n], 0.0f, 0.0f);
    }
    // The last delayed output of the previous block, which this block's first output needs.
    Pair delay = _mm_setr_ps (stage.downDelay[0], stage.downDelay[1], 0.0f, 0.0f);

    const float* in[maxChannels] = {};
    for (size_t ch = 0; ch < channels; ++ch)
        in[ch] = stage.buffer.getReadPointer ((int) ch);

    const Pair half = _mm_set1_ps (0.5f);
    const size_t direct = stage.downDirect, sections = stage.downSections;
    for (size_t i = 0; i < samples; ++i)
    {
        const Pair directOut = allpassCascade (alpha, state, 0, direct, load (in, channels, i << 1));
        const Pair delayedOut = allpassCascade (alpha, state, direct, sections, load (in, channels, (i << 1) + 1));
        // Must read delay before the next line replaces it: the odd sample of one pair is combined
        // with the even sample of the next.
        store (output, channels, i, _mm_mul_ps (_mm_add_ps (delay, directOut), half));
        delay = delayedOut;
    }

    for (size_t ch = 0; ch < channels; ++ch)
    {
        for (size_t n = 0; n < sections; ++n)
            stage.downState[ch][n] = lane (state[n], (int) ch);
        stage.downDelay[ch] = lane (delay, (int) ch);
    }

    for (size_t ch = 0; ch < numChannels; ++ch)
        snapToZero (stage.downState[ch], sections);
}

// The framework's Thiran delay line: x[n - whole] and x[n - whole - 1] from the input history.
void PolyphaseOversampler::fractionalDelay (float* const* samples, size_t channels, size_t length) noexcept
{
    for (size_t ch = 0; ch < channels; ++ch)
    {
        float* x = samples[ch];
        float previous1 = delayHistory[ch][0], previous2 = delayHistory[ch][1], out = delayPrevious[ch];
        for (size_t i = 0; i < length; ++i)
        {
            // Copied first because the output overwrites the input in place.
            const float current = x[i];
            const float value1 = delayWhole == 0 ? current : previous1;
            const float value2 = delayWhole == 0 ? previous1 : previous2;
            // The out on the right is still the previous output. With whole 0 and alpha -0.2, an
            // impulse of 1 gives -0.2, 0.96, 0.192.
            out = value2 + delayAlpha * (value1 - out);
            previous2 = previous1;
            previous1 = current;
            x[i] = out;
        }
        delayHistory[ch] = { previous1, previous2 };
        delayPrevious[ch] = out;
    }
}
