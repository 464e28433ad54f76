#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Runs a processor over a whole signal, block by block, with its latency taken out: the output
// has the input's length and output sample i lines up with input sample i.
struct RenderLoop
{
    // Fills the first `count` samples of the block from input sample `firstSample` on.
    using ReadInput = std::function<void (juce::AudioBuffer<float>& block, int count, juce::int64 firstSample)>;
    // Takes `count` output samples from the block, starting at `start`, in order.
    using WriteOutput = std::function<void (const juce::AudioBuffer<float>& block, int start, int count)>;
    using ReportProgress = std::function<void (juce::int64 inputSamplesDone)>;

    int numChannels = 2;   // 1 or 2
    juce::int64 length = 0;
    double sampleRate = 48000.0;
    int blockSize = 512;
    // Called once the processor is prepared, before the first block.
    std::function<void (juce::AudioProcessor&)> afterPrepare;

    // Sets the processor to the channel count, prepares it, renders and releases it. Throws
    // RenderError (input) if the processor refuses the channel count.
    void run (juce::AudioProcessor& processor, const ReadInput& read, const WriteOutput& write,
              const ReportProgress& progress = {}) const;

private:
    void setChannelCount (juce::AudioProcessor& processor) const;
};
