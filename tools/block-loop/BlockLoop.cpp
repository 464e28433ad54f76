/*
 * Pushes a signal through a processor block by block, as an offline host would. run fixes the bus
 * layout, prepares the processor and only then reads its latency, since that may depend on the
 * preparation and the afterPrepare hook. Input comes from the read callback, passes through
 * processBlock and leaves by the write callback; the processor is released after the last block.
 */
#include "tools/block-loop/BlockLoop.h"

void BlockLoop::setChannelCount (juce::AudioProcessor& processor) const
{
    const auto channelSet = juce::AudioChannelSet::canonicalChannelSet (numChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet);
    layout.outputBuses.add (channelSet);

    if (! processor.setBusesLayout (layout))
        throw RefusedChannelCount (processor.getName().toStdString() + " cannot process " + std::to_string (numChannels)
                                   + " channels");
}

void BlockLoop::run (juce::AudioProcessor& processor, const ReadInput& read, const WriteOutput& write,
                     const ReportProgress& progress) const
{
    setChannelCount (processor);
    processor.setNonRealtime (true);
    // prepareToPlay does not itself store the rate and block size that the processor's getters
    // return, so they are set here first.
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    if (afterPrepare)
        afterPrepare (processor);

    // The first `latency` output samples answer nothing of the input yet: run that many zeros past
    // the end and drop as many from the start.
    const juce::int64 latency = std::max (0, processor.getLatencySamples());
    // With length 1000, latency 100 and blocks of 512, 1100 samples run as 512, 512 and 76; read
    // supplies 512, 488 and none, and write receives 412, 512 and 76, again 1000.
    const juce::int64 samplesToProcess = length + latency;

    juce::AudioBuffer<float> storage (numChannels, blockSize);
    juce::MidiBuffer noMidi;

    for (juce::int64 position = 0; position < samplesToProcess; position += blockSize)
    {
        const int count = (int) std::min ((juce::int64) blockSize, samplesToProcess - position);
        const int inputCount = (int) juce::jlimit ((juce::int64) 0, (juce::int64) count, length - position);

        // The buffer still holds the last block's output, and samples past inputCount must be
        // zeros.
        storage.clear();
        if (inputCount > 0)
            read (storage, inputCount, position);

        // A view of exactly `count` samples: the processor takes the buffer's length as the block's.
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), numChannels, count);
        processor.processBlock (block, noMidi);

        if (afterBlock)
            afterBlock (processor);

        const int firstKept = (int) juce::jlimit ((juce::int64) 0, (juce::int64) count, latency - position);
        if (firstKept < count)
            write (block, firstKept, count - firstKept);

        if (progress)
            progress (std::min (length, position + count));
    }

    processor.releaseResources();
}
