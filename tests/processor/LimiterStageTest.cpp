/*
 * Checks the limiter stage alone and then inside a whole processor. Alone, the stage reads three
 * atomics, and a chunk takes two steps: the control step hands the parameters to the engine and
 * says whether to run, then the audio step works on the samples in place. Several tests run a twin
 * on the same input, such as a bare engine or a chain with the limiter off, and want the same
 * samples back. The processor tests read the reduction that the processor publishes.
 */
#include "processor/limiting/LimiterStage.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// The stage with its own three parameter values, as the tree would hold them.
struct StageFixture
{
    explicit StageFixture (int channels = 2, double rate = 48000.0, int maxBlock = 256)
    {
        stage.prepare (rate, channels, maxBlock);
    }

    // One chunk: control step, then (when it runs) the audio step. Returns whether it ran.
    bool runChunk (juce::AudioBuffer<float>& chunk)
    {
        // The audio step runs only after a control step that returned true. With the limiter off
        // or refused, the chunk is left as it was.
        const bool runs = stage.controlStep();
        if (runs)
            stage.audioStep (juce::dsp::AudioBlock<float> (chunk));
        return runs;
    }

    // The atomics come before the stage because it is given their addresses: members are destroyed
    // in reverse order, so they outlive it. A test may write them at any point between chunks, and
    // the next control step picks the values up.
    std::atomic<float> enabled { 1.0f }, threshold { -2.0f }, release { 100.0f };
    LimiterStage stage { { &enabled, &threshold, &release } };
};
}   // namespace

TEST (LimiterStage, SendsThresholdAndReleaseRoundedHalfToEven)
{
    struct Row
    {
        float thresholdDb, release;
        int32_t sentThreshold, sentRelease;
    };
    // The threshold goes out in hundredths of a dB, the release in whole units. Ties show the
    // rounding: 100.5 becomes 100 and 101.5 becomes 102, where rounding half up would give 101 for
    // the first. Likewise -0.005 dB is half a hundredth and goes to 0.
    const Row rows[] = {
        { -12.34f, 100.5f, -1234, 100 }, { -2.0f, 101.5f, -200, 102 }, { -30.0f, 1.0f, -3000, 1 },
        { 0.0f, 1000.0f, 0, 1000 },      { -0.005f, 2.5f, 0, 2 },
    };
    for (const auto& row : rows)
    {
        StageFixture f;
        f.threshold = row.thresholdDb;
        f.release = row.release;
        EXPECT_TRUE (f.stage.controlStep());
        EXPECT_EQ (f.stage.getEngine().getParameter (LimiterEngine::threshold), row.sentThreshold) << row.thresholdDb;
        EXPECT_EQ (f.stage.getEngine().getParameter (LimiterEngine::release), row.sentRelease) << row.release;
    }
}

// The level envelope is the trace of a reset. One loud chunk lifts it above 0, and from then on
// only control steps run, so no audio can move it and exact comparison is fair.
TEST (LimiterStage, ResetsTheEngineOnceWhenSwitchedOn)
{
    StageFixture f;
    auto loud = harness::noiseBuffer (2, 256, 1.8f);

    ASSERT_TRUE (f.runChunk (loud));
    const double envelope = f.stage.getEngine().levelEnvelope();
    ASSERT_GT (envelope, 0.0);

    EXPECT_TRUE (f.stage.controlStep());
    EXPECT_EQ (f.stage.getEngine().levelEnvelope(), envelope) << "still on: no reset";

    f.enabled = 0.0f;
    EXPECT_FALSE (f.stage.controlStep());
    EXPECT_EQ (f.stage.getEngine().levelEnvelope(), envelope) << "off: the engine is left alone";

    f.enabled = 1.0f;
    EXPECT_TRUE (f.stage.controlStep());
    EXPECT_EQ (f.stage.getEngine().levelEnvelope(), 0.0) << "switched on: reset";
}

TEST (LimiterStage, NonFiniteSamplesReachTheEngineAsZero)
{
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        StageFixture withBad, withZero;
        auto a = harness::noiseBuffer (2, 200, 1.5f);
        auto b = a;
        // Sample 150 of 200 leaves 49 later frames in which a poisoned envelope or gain would
        // still show, in either channel.
        a.setSample (1, 150, bad);
        b.setSample (1, 150, 0.0f);
        withBad.runChunk (a);
        withZero.runChunk (b);
        EXPECT_TRUE (harness::identical (a, b)) << bad;
    }
}

TEST (LimiterStage, ReductionIsOneMinusTheLowestGain)
{
    StageFixture f;
    auto quiet = harness::noiseBuffer (2, 200, 0.1f);
    f.runChunk (quiet);
    EXPECT_EQ (f.stage.reduction(), 0.0f);

    auto loud = harness::noiseBuffer (2, 256, 2.0f);
    // The stage writes into the buffer it is given, so each pass after the first limits the
    // previous pass's output, not fresh noise.
    for (int i = 0; i < 50; ++i)
        f.runChunk (loud);
    EXPECT_GT (f.stage.reduction(), 0.1f);
    EXPECT_EQ (f.stage.reduction(), 1.0f - f.stage.getEngine().lowestGain());
}

TEST (LimiterStage, MonoAndStereoInterleaving)
{
    // The stage's result equals the engine run directly on the interleaved frames.
    for (int channels : { 1, 2 })
    {
        StageFixture f (channels);
        EXPECT_EQ (f.stage.getEngine().channels(), (uint32_t) channels);

        // The frames are copied out before the stage runs, since it overwrites the chunk. Sample i
        // of channel ch lands at i * channels + ch, so in stereo frame 3 of channel 1 is element
        // 7.
        auto chunk = harness::noiseBuffer (channels, 256, 1.7f);
        std::vector<float> interleaved;
        for (int i = 0; i < 256; ++i)
            for (int ch = 0; ch < channels; ++ch)
                interleaved.push_back (chunk.getSample (ch, i));

        // This engine gets no threshold or release, so equality also needs its starting values to
        // act like the fixture's -2 dB and 100.
        LimiterEngine engine;
        engine.prepare (48000.0, (uint32_t) channels, 256);
        engine.setParameter (LimiterEngine::reconstruction, 0);
        engine.setParameter (LimiterEngine::ditherOff, 1);
        engine.process (interleaved.data(), 256);

        f.runChunk (chunk);
        for (int i = 0; i < 256; ++i)
            for (int ch = 0; ch < channels; ++ch)
                ASSERT_EQ (chunk.getSample (ch, i), interleaved[(size_t) (i * channels + ch)])
                    << channels << " channels";
    }
}

TEST (LimiterStage, ARefusedRateOrBlockSizeBypassesTheStage)
{
    struct Row
    {
        double rate;
        int maxBlock;
    };
    // Three rows have a bad rate with an ordinary block size, the last a good rate with a huge
    // block, so each argument is refused by itself. NaN needs its own row because it fails every
    // ordered comparison, so a plain "too low or too high" check would let it through.
    const Row rows[] = {
        { 768000.0, 512 }, { 4000.0, 512 }, { std::numeric_limits<double>::quiet_NaN(), 512 }, { 48000.0, 1048577 }
    };
    for (const auto& row : rows)
    {
        StageFixture f (2, row.rate, row.maxBlock);
        EXPECT_FALSE (f.stage.isAvailable()) << row.rate << " / " << row.maxBlock;
        EXPECT_FALSE (f.stage.controlStep());
    }
}

TEST (LimiterStage, TheFullChainKeepsWorkingWhereTheEngineRefuses)
{
    // The same chain with the limiter switched on (but refused) and switched off.
    struct Row
    {
        double rate;
        int maxBlock;
    };
    const Row rows[] = { { 768000.0, 512 }, { 4000.0, 512 }, { 48000.0, 1048577 } };
    for (const auto& row : rows)
    {
        auto configure = [&row] (EmberFinish& p, bool limiterOn)
        {
            harness::setAllAmounts (p, 0.5f);
            harness::setValue (p, "limiter_enabled", limiterOn ? 1.0f : 0.0f);
            EXPECT_NO_THROW (p.prepareToPlay (row.rate, row.maxBlock));
        };
        EmberFinish refused (-1), withoutLimiter (-1);
        configure (refused, true);
        configure (withoutLimiter, false);

        // Both chains get the same noise with the other sections at half amount, so a refused
        // limiter must add nothing, neither gain nor delay.
        auto a = harness::noiseBuffer (2, 1000, 1.5f);
        auto b = a;
        EXPECT_NO_THROW (harness::process (refused, a));
        harness::process (withoutLimiter, b);
        EXPECT_TRUE (harness::identical (a, b)) << row.rate << " / " << row.maxBlock;
        EXPECT_EQ (refused.getLimiterReduction().load(), 0.0f);

        // A supported preparation brings the limiter back.
        refused.prepareToPlay (48000.0, 512);
        auto c = harness::noiseBuffer (2, 1000, 1.5f);
        harness::process (refused, c);
        EXPECT_GT (refused.getLimiterReduction().load(), 0.0f) << row.rate << " / " << row.maxBlock;
    }
}

TEST (LimiterStage, ThroughTheProcessor)
{
    for (bool mono : { true, false })
    {
        EmberFinish processor (-1);
        if (mono)
            harness::useMonoLayout (processor);
        // The layout and the parameters are set before preparing, because the engine's channel
        // count is checked right after it.
        harness::setValue (processor, "limiter_enabled", 1.0f);
        harness::setValue (processor, "limiter_threshold", -6.0f);
        processor.prepareToPlay (44100.0, 128);
        const int channels = mono ? 1 : 2;
        EXPECT_EQ (processor.getLimiterStage().getEngine().channels(), (uint32_t) channels);

        auto loud = harness::noiseBuffer (channels, 4000, 1.5f);
        harness::process (processor, loud);
        const float reduction = processor.getLimiterReduction().load();
        EXPECT_GT (reduction, 0.0f);
        EXPECT_EQ (reduction, 1.0f - processor.getLimiterStage().getEngine().lowestGain());
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < loud.getNumSamples(); ++i)
                ASSERT_LE (std::abs (loud.getSample (ch, i)), 1.0f) << "the ceiling holds";

        harness::setValue (processor, "limiter_enabled", 0.0f);
        auto next = harness::noiseBuffer (channels, 100, 1.5f);
        harness::process (processor, next);
        EXPECT_EQ (processor.getLimiterReduction().load(), 0.0f) << "off: no reduction";
    }
}

// Input this loud would drive a running limiter, so a reduction of 0 and an engine that was never
// prepared show that the stage is left out here.
TEST (LimiterStage, SingleSectionProductsNeverRunIt)
{
    EmberFinish processor (1);
    harness::setValue (processor, "heat", 1.0f);
    processor.prepareToPlay (48000.0, 256);
    auto loud = harness::noiseBuffer (2, 1000, 3.0f);
    harness::process (processor, loud);
    EXPECT_FALSE (processor.getLimiterStage().getEngine().isPrepared());
    EXPECT_EQ (processor.getLimiterReduction().load(), 0.0f);
}
