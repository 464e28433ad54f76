#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <stdexcept>

// Runs a processor offline over a whole signal in host-sized blocks, with its latency taken out:
// the output has the input's length and output sample i lines up with input sample i. The
// renderer and the measurements both run products through it, so what is measured is what is
// rendered.
struct BlockLoop
{
    // Fills the first `count` samples of the block from input sample `firstSample` on.
    using ReadInput = std::function<void (juce::AudioBuffer<float>& block, int count, juce::int64 firstSample)>;
    // Takes `count` output samples from the block, starting at `start`, in order.
    using WriteOutput = std::function<void (const juce::AudioBuffer<float>& block, int start, int count)>;
    using ReportProgress = std::function<void (juce::int64 inputSamplesDone)>;
    using ProcessorHook = std::function<void (juce::AudioProcessor&)>;

    // The processor does not take the loop's channel count.
    struct RefusedChannelCount : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    BlockLoop (int channels, juce::int64 inputLength, double rate, int samplesPerBlock)
        : numChannels (channels), length (inputLength), sampleRate (rate), blockSize (samplesPerBlock)
    {
    }

    int numChannels;   // 1 or 2
    juce::int64 length;
    double sampleRate;
    int blockSize;
    // Called once the processor is prepared, before the first block.
    ProcessorHook afterPrepare;
    // Called after every block, the ones that only push the latency out included.
    ProcessorHook afterBlock;

    // Sets the processor to the channel count, prepares it, renders and releases it. Throws
    // RefusedChannelCount if the processor refuses the channel count.
    void run (juce::AudioProcessor& processor, const ReadInput& read, const WriteOutput& write,
              const ReportProgress& progress = {}) const;

private:
    void setChannelCount (juce::AudioProcessor& processor) const;
};
