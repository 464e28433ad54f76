// The host's bypass on its own, with a stand-in for the chain that writes a known value, so each
// output sample shows how much of the chain's side and of the delayed input it carries.
#include "processor/shell/HostBypass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int latency = 6;
constexpr float chainOutput = 0.25f;   // what the stand-in chain writes

// A ramp of distinct input values, so a delay shows as an offset of the value.
float inputAt (int sample)
{
    return 1.0f + (float) sample;
}

// Runs samples [from, from + length) through the bypass in chunks of chunkLength, as the
// processor does around its chain, and appends channel 0's output to `output`.
void run (HostBypass& bypass, int from, int length, int chunkLength, bool bypassed, std::vector<float>& output)
{
    juce::AudioBuffer<float> buffer (2, chunkLength);
    for (int start = from; start < from + length; start += chunkLength)
    {
        const int n = std::min (chunkLength, from + length - start);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, inputAt (start + i));

        const auto chunk = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) n);
        bypass.keepInput (chunk);
        chunk.fill (chainOutput);
        bypass.blend (chunk, bypassed);

        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << "channels differ at " << start + i;
            output.push_back (buffer.getSample (0, i));
        }
    }
}

HostBypass preparedBypass (int maxBlock)
{
    HostBypass bypass;
    bypass.prepare (rate, 2, maxBlock, latency);
    return bypass;
}

// The input `latency` samples earlier, silence before the first sample.
float delayedInputAt (int sample)
{
    return sample >= latency ? inputAt (sample - latency) : 0.0f;
}

// The chain's share of the output at `sample`, given the delayed input there.
float chainShare (float output, int sample)
{
    const float dry = delayedInputAt (sample);
    return (output - dry) / (chainOutput - dry);
}
}   // namespace

TEST (HostBypass, BypassedOutputIsTheInputDelayedByTheLatencyAtAnyChunkLength)
{
    for (int chunkLength : { 1, 5, 6, 7, 64, 256 })
    {
        auto bypass = preparedBypass (256);
        std::vector<float> output;
        run (bypass, 0, 700, chunkLength, true, output);

        for (int i = 0; i < 700; ++i)
            ASSERT_EQ (output[(size_t) i], delayedInputAt (i)) << "chunks of " << chunkLength << ", sample " << i;
    }
}

TEST (HostBypass, InUseTheChainsOutputIsLeftBitForBit)
{
    auto bypass = preparedBypass (64);
    std::vector<float> output;
    run (bypass, 0, 300, 64, false, output);
    for (float sample : output)
        ASSERT_EQ (sample, chainOutput);
}

TEST (HostBypass, FadeLengthIsTenMillisecondsAtTheRate)
{
    for (const auto& [sampleRate, samples] :
         { std::pair { 44100.0, 441 }, { 48000.0, 480 }, { 8000.0, 80 }, { 192000.0, 1920 } })
    {
        HostBypass bypass;
        bypass.prepare (sampleRate, 1, 32, latency);
        EXPECT_EQ (bypass.fadeLength(), samples) << sampleRate;
    }
}

// A switch starts a linear fade at the first sample processed in the new mode, whatever the
// chunk boundaries; the fade ends exactly on the new side.
TEST (HostBypass, SwitchingCrossfadesLinearlyFromTheFirstSampleInTheNewMode)
{
    struct Row
    {
        bool toBypassed;
        int switchAt, chunkLength;
    };
    for (const auto& row :
         { Row { true, 100, 64 }, Row { false, 100, 64 }, Row { true, 333, 1 }, Row { false, 50, 256 } })
    {
        auto bypass = preparedBypass (256);
        const int fade = bypass.fadeLength();
        std::vector<float> output;
        run (bypass, 0, row.switchAt, row.chunkLength, ! row.toBypassed, output);
        run (bypass, row.switchAt, fade + 200, row.chunkLength, row.toBypassed, output);

        for (int k = 0; k < fade + 200; ++k)
        {
            const float done = (float) std::min (k + 1, fade) / (float) fade;
            const float expectedShare = row.toBypassed ? 1.0f - done : done;
            const int i = row.switchAt + k;
            ASSERT_NEAR (chainShare (output[(size_t) i], i), expectedShare, 1.0e-4f)
                << (row.toBypassed ? "on" : "off") << " at " << row.switchAt << ", " << k << " samples after";
        }
        EXPECT_EQ (output.back(), row.toBypassed ? delayedInputAt ((int) output.size() - 1) : chainOutput);
        EXPECT_EQ (output[(size_t) row.switchAt - 1], row.toBypassed ? chainOutput : delayedInputAt (row.switchAt - 1));
    }
}

// Switched back halfway through a fade, the output turns round where it stands instead of jumping.
TEST (HostBypass, ASwitchBackDuringAFadeTurnsItRound)
{
    auto bypass = preparedBypass (64);
    const int fade = bypass.fadeLength();
    std::vector<float> output;
    run (bypass, 0, 64, 64, false, output);
    run (bypass, 64, fade / 2, 1, true, output);
    const float shareAtTurn = chainShare (output.back(), (int) output.size() - 1);
    run (bypass, 64 + fade / 2, 1, 1, false, output);

    EXPECT_NEAR (shareAtTurn, 0.5f, 1.0e-3f);
    EXPECT_GT (chainShare (output.back(), (int) output.size() - 1), shareAtTurn);
    EXPECT_LT (chainShare (output.back(), (int) output.size() - 1) - shareAtTurn, 2.0f / (float) fade);
}

// After reset (or prepare) the held input is silence and the first chunk takes its mode at once.
TEST (HostBypass, ResetForgetsTheHeldInputAndAnyFade)
{
    for (bool bypassedAfter : { true, false })
    {
        auto bypass = preparedBypass (64);
        std::vector<float> before, after;
        run (bypass, 0, 64, 64, ! bypassedAfter, before);
        run (bypass, 64, 10, 10, bypassedAfter, before);   // a fade is running
        bypass.reset();
        run (bypass, 0, 64, 64, bypassedAfter, after);

        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (after[(size_t) i], bypassedAfter ? delayedInputAt (i) : chainOutput)
                << bypassedAfter << " " << i;
        EXPECT_EQ (bypass.processedLevel(), bypassedAfter ? 0.0f : 1.0f);
    }
}
