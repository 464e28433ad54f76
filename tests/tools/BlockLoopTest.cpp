/*
 * Checks that BlockLoop hands back a processor's output with its latency removed. A pure delay of
 * known length stands in as the processor, so the right answer is simply the input. Each table row
 * picks a latency, block size, length and channel count; the test feeds numbered samples through
 * the loop's source callback, gathers what the sink callback receives, and compares the two. It
 * also checks how many blocks ran and how large they were.
 */
#include "tools/block-loop/BlockLoop.h"

#include <gtest/gtest.h>

namespace
{
// A processor that only delays its input by a reported number of samples, and checks that it is
// never handed more than the block size it was prepared with.
class DelayProcessor : public juce::AudioProcessor
{
public:
    explicit DelayProcessor (int delay)
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          delaySamples (delay)
    {
        // The loop can learn the delay only from this reported figure, so it has to equal what
        // processBlock really does.
        setLatencySamples (delay);
    }

    int largestBlock = 0;
    int preparedBlock = 0;

    void prepareToPlay (double, int blockSize) override
    {
        preparedBlock = blockSize;
        // Each channel gets a ring one longer than the delay, so the sample being written and the
        // one due out are both held. The zeros are what comes out until the first input has passed
        // through.
        line.assign ((size_t) getTotalNumInputChannels(), std::vector<float> ((size_t) delaySamples + 1, 0.0f));
        writeIndex = 0;
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        largestBlock = std::max (largestBlock, buffer.getNumSamples());
        const size_t size = (size_t) delaySamples + 1;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            {
                auto& delayLine = line[(size_t) channel];
                delayLine[writeIndex] = buffer.getSample (channel, i);
                // The slot after the one just written is the oldest. With a delay of 6 the ring
                // has 7 slots: a write to slot 0 reads slot 1, written 6 samples earlier. With no
                // delay there is one slot, and the sample just written comes straight back.
                buffer.setSample (channel, i, delayLine[(writeIndex + 1) % size]);
            }
            // Moves on only after all channels are done, since they share the index.
            writeIndex = (writeIndex + 1) % size;
        }
    }

    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        // Mono and stereo are accepted as long as both sides match; the table has rows for each.
        return layout.getMainInputChannelSet() == layout.getMainOutputChannelSet()
            && layout.getMainInputChannels() <= 2;
    }

    const juce::String getName() const override { return "delay"; }
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    const int delaySamples;
    std::vector<std::vector<float>> line;
    size_t writeIndex = 0;
};

struct LoopCase
{
    int latency;
    int blockSize;
    int length;
    int numChannels;
};

// GoogleTest finds this by name and uses it to describe a row in failure messages, in place of a
// dump of bytes.
void PrintTo (const LoopCase& row, std::ostream* out)
{
    *out << "latency " << row.latency << ", block " << row.blockSize << ", length " << row.length << ", channels "
         << row.numChannels;
}

class BlockLoopAlignment : public testing::TestWithParam<LoopCase>
{
};

// Whatever the latency and however the blocks fall, the output is the input, sample for sample.
TEST_P (BlockLoopAlignment, TakesOutTheLatencyExactly)
{
    const auto row = GetParam();
    juce::AudioBuffer<float> input (row.numChannels, row.length);
    // No two samples are alike and none is zero, so a shift, a swapped channel or leftover silence
    // shows. Channel 0 of the longest row runs from 1 to 1500 and channel 1 from 10001 to 11500,
    // all whole numbers a float holds exactly.
    for (int channel = 0; channel < row.numChannels; ++channel)
        for (int i = 0; i < row.length; ++i)
            input.setSample (channel, i, (float) (1 + i + 10000 * channel));

    juce::AudioBuffer<float> output (row.numChannels, row.length);
    output.clear();
    int written = 0;

    DelayProcessor delay (row.latency);
    BlockLoop loop (row.numChannels, row.length, 48000.0, row.blockSize);
    // The measurements line the limiter's per-block readings up with the input by this count.
    int blocksSeen = 0;
    loop.afterBlock = [&blocksSeen] (juce::AudioProcessor&) { ++blocksSeen; };
    loop.run (
        delay,
        [&] (juce::AudioBuffer<float>& block, int count, juce::int64 first)
        {
            for (int channel = 0; channel < row.numChannels; ++channel)
                block.copyFrom (channel, 0, input, channel, (int) first, count);
        },
        [&] (const juce::AudioBuffer<float>& block, int start, int count)
        {
            // Checked before the copy, which would otherwise write past the end of output. A
            // failure here leaves only this callback; the loop carries on.
            ASSERT_LE (written + count, row.length);
            for (int channel = 0; channel < row.numChannels; ++channel)
                output.copyFrom (channel, written, block, channel, start, count);
            written += count;
        });

    EXPECT_EQ (written, row.length);
    // The input and the latency together must pass through, in blocks rounded up: 1000 + 6 samples
    // at 512 need 2 blocks, 1500 + 700 need 5, and the empty input still needs 1 for its 6 samples
    // of latency.
    EXPECT_EQ (blocksSeen, (row.length + row.latency + row.blockSize - 1) / row.blockSize);
    EXPECT_LE (delay.largestBlock, row.blockSize);
    EXPECT_EQ (delay.getTotalNumInputChannels(), row.numChannels);
    // The comparison is exact, because the delay only copies samples. It stops at the first
    // difference so that one shift does not report every sample.
    for (int channel = 0; channel < row.numChannels; ++channel)
        for (int i = 0; i < row.length; ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i))
                << "channel " << channel << " sample " << i;
}

INSTANTIATE_TEST_SUITE_P (LatenciesAndBlocks, BlockLoopAlignment,
                          testing::Values (LoopCase { 0, 512, 1000, 2 },     // no latency, short last block
                                           LoopCase { 6, 512, 1000, 2 },     // the product's latency
                                           LoopCase { 6, 64, 640, 1 },       // whole blocks, mono
                                           LoopCase { 6, 1, 50, 2 },         // one sample per block
                                           LoopCase { 700, 512, 1500, 2 },   // latency beyond one block
                                           LoopCase { 6, 512, 3, 1 },        // input shorter than the latency
                                           LoopCase { 6, 512, 0, 2 }));      // empty input
}   // namespace
