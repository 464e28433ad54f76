// Our oversampler against the framework's at the chain's settings (two polyphase IIR half-band
// stages, maximum quality, integer latency): the same latency and, since it does the same
// arithmetic per channel in the same order, the same samples, bit for bit (1e-6 would be enough).
#include "processor/oversampling/PolyphaseOversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using Framework = juce::dsp::Oversampling<float>;

std::unique_ptr<Framework> makeFramework (size_t channels, size_t maxBlock)
{
    auto o = std::make_unique<Framework> (channels, 2, Framework::filterHalfBandPolyphaseIIR, true, true);
    o->initProcessing (maxBlock);
    o->reset();
    return o;
}

// Something nonlinear between up and down, as the chain does, so that the down stages see more than
// the up stages' output.
void colour (const juce::dsp::AudioBlock<float>& block)
{
    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            float& v = block.getChannelPointer (ch)[i];
            v = std::tanh (1.7f * v) * 0.8f + 0.05f * v;
        }
}

struct Run
{
    std::vector<std::vector<float>> out;
    std::vector<std::vector<float>> oversampled;   // the up-sampled blocks, concatenated
};

template <typename Oversampler>
Run run (Oversampler& o, const juce::AudioBuffer<float>& input, const std::vector<int>& blocks, size_t channels)
{
    Run r { std::vector<std::vector<float>> (channels), std::vector<std::vector<float>> (channels) };
    int position = 0;
    for (size_t b = 0; position < input.getNumSamples(); ++b)
    {
        const int n = std::min (blocks[b % blocks.size()], input.getNumSamples() - position);
        juce::AudioBuffer<float> chunk ((int) channels, n);
        for (size_t ch = 0; ch < channels; ++ch)
            chunk.copyFrom ((int) ch, 0, input, (int) ch, position, n);
        juce::dsp::AudioBlock<float> block (chunk);

        auto up = o.processSamplesUp (block).getSubsetChannelBlock (0, channels);
        for (size_t ch = 0; ch < channels; ++ch)
            r.oversampled[ch].insert (r.oversampled[ch].end(), up.getChannelPointer (ch),
                                      up.getChannelPointer (ch) + up.getNumSamples());
        colour (up);
        o.processSamplesDown (block);

        for (size_t ch = 0; ch < channels; ++ch)
            r.out[ch].insert (r.out[ch].end(), chunk.getReadPointer ((int) ch), chunk.getReadPointer ((int) ch) + n);
        position += n;
    }
    return r;
}

juce::AudioBuffer<float> programme (int channels, int length)
{
    juce::Random random (4);
    juce::AudioBuffer<float> b (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
        {
            // Loud noise, a tone, and stretches of near-silence that bring the states below 1e-8.
            const float envelope = (i / 2000) % 3 == 2 ? 1e-9f : 1.0f;
            b.setSample (ch, i,
                         envelope
                             * (0.6f * std::sin (0.031f * (float) i + (float) ch)
                                + 0.5f * (random.nextFloat() * 2 - 1)));
        }
    return b;
}
}   // namespace

TEST (PolyphaseOversampler, TheFrameworksLatency)
{
    for (size_t channels : { 1, 2 })
    {
        PolyphaseOversampler ours (channels);
        auto theirs = makeFramework (channels, 64);
        EXPECT_EQ (ours.getLatencyInSamples(), theirs->getLatencyInSamples()) << channels;
        EXPECT_EQ ((int) std::nearbyint (ours.getLatencyInSamples()), 6);
    }
}

TEST (PolyphaseOversampler, TheFrameworksSamplesBitForBit)
{
    const std::vector<std::vector<int>> blockRows { { 256 }, { 1, 7, 64, 200, 256 }, { 33 } };
    for (size_t channels : { 1, 2 })
        for (const auto& blocks : blockRows)
        {
            const auto input = programme ((int) channels, 12000);
            PolyphaseOversampler ours (channels);
            ours.initProcessing (256);
            auto theirs = makeFramework (channels, 256);

            const auto a = run (ours, input, blocks, channels);
            const auto b = run (*theirs, input, blocks, channels);
            for (size_t ch = 0; ch < channels; ++ch)
            {
                EXPECT_EQ (a.oversampled[ch], b.oversampled[ch])
                    << "up, " << channels << " channels, channel " << ch << ", first block " << blocks[0];
                EXPECT_EQ (a.out[ch], b.out[ch])
                    << "round trip, " << channels << " channels, channel " << ch << ", first block " << blocks[0];
            }
        }
}

TEST (PolyphaseOversampler, AOneChannelBlockLeavesChannelOneAlone)
{
    // Built for two channels, given one: like the framework, only channel 0 moves.
    const auto input = programme (2, 3000);
    PolyphaseOversampler ours (2);
    ours.initProcessing (256);
    auto theirs = makeFramework (2, 256);

    const auto monoInput = [&]
    {
        juce::AudioBuffer<float> m (1, 3000);
        m.copyFrom (0, 0, input, 0, 0, 3000);
        return m;
    }();
    run (ours, monoInput, { 100 }, 1);
    run (*theirs, monoInput, { 100 }, 1);
    const auto a = run (ours, input, { 128 }, 2);
    const auto b = run (*theirs, input, { 128 }, 2);
    EXPECT_EQ (a.out[0], b.out[0]);
    EXPECT_EQ (a.out[1], b.out[1]);
}
