#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// Four-times up- and down-sampling that computes what the framework's juce::dsp::Oversampling<float>
// computes with two polyphase IIR half-band stages, maximum quality and integer latency (the
// chain's oversampler): the same half-band coefficients from the framework's own design,
// the same allpass arithmetic per channel in the same order, the same flushing of tiny states after
// each block and the same Thiran fractional delay that makes the latency whole (6 samples). It runs
// both channels in one SSE register instead of one after the other, which is where its speed comes
// from; the tests hold it to the framework's output sample for sample.
//
// One or two channels. Sized in initProcessing; nothing allocates afterwards.
class PolyphaseOversampler
{
public:
    static constexpr size_t maxChannels = 2;
    static constexpr size_t factor = 4;

    explicit PolyphaseOversampler (size_t numChannels);

    // Sizes the buffers for blocks of up to maximumBlock host samples and resets.
    void initProcessing (size_t maximumBlock);
    void reset() noexcept;

    // The framework's figure for the same settings: a whole number of host samples.
    float getLatencyInSamples() const noexcept { return latency; }

    // Up-samples the block (at most two channels, at most maximumBlock samples) and returns the
    // oversampled block, which the caller may process in place before processSamplesDown.
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept;

    // Down-samples the oversampled block back into output, which has the up-sampled block's length.
    void processSamplesDown (const juce::dsp::AudioBlock<float>& output) noexcept;

private:
    static constexpr size_t maxSections = 8;

    // One 2x stage: a cascade of first-order allpass sections on each of the two polyphase paths,
    // up and down, with each channel's section states.
    struct Stage
    {
        std::array<float, maxSections> up {}, down {};   // the direct path's coefficients, then the delayed path's
        size_t upSections = 0, upDirect = 0, downSections = 0, downDirect = 0;
        std::array<std::array<float, maxSections>, maxChannels> upState {}, downState {};
        std::array<float, maxChannels> downDelay {};
        juce::AudioBuffer<float> buffer;   // this stage's output rate, twice its input rate
    };

    void upStage (Stage& stage, const float* const* input, size_t numChannels, size_t samples) noexcept;
    void downStage (Stage& stage, float* const* output, size_t numChannels, size_t samples) noexcept;
    void fractionalDelay (float* const* samples, size_t numChannels, size_t length) noexcept;

    size_t numChannels;
    std::array<Stage, 2> stages;
    float latency = 0.0f;

    // The framework's Thiran delay line at its settings: out = x[n - whole - 1] + alpha (x[n - whole] - previous out).
    bool delayActive = false;
    int delayWhole = 0;
    float delayAlpha = 0.0f;
    std::array<std::array<float, 2>, maxChannels> delayHistory {};   // x[n - 1], x[n - 2]
    std::array<float, maxChannels> delayPrevious {};
};
