// The chain through the processor, as a host drives it.
#include "processor/interface/SectionRegistry.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace harness;

namespace
{
constexpr int tapeProduct = 1;
constexpr int fullChain = fullChainVariant;

// Compares magnitudes, so a negative peak counts too. The strict comparison keeps the first of
// equal peaks.
int loudestIndex (const float* samples, int length)
{
    int loudest = 0;
    for (int i = 1; i < length; ++i)
        if (std::abs (samples[i]) > std::abs (samples[loudest]))
            loudest = i;
    return loudest;
}

// Looks at neighbouring pairs inside [from, to), with `to` left out; a range of fewer than two
// samples gives 0.
float largestStep (const float* samples, int from, int to)
{
    float largest = 0.0f;
    for (int i = from + 1; i < to; ++i)
        largest = std::max (largest, std::abs (samples[i] - samples[i - 1]));
    return largest;
}
}   // namespace

TEST (ProcessorChain, ReportsSixSamplesOfLatencyAtEveryRate)
{
    for (int variant : { tapeProduct, fullChain })
    {
        EmberFinish processor (variant);
        EXPECT_EQ (processor.getLatencySamples(), 6) << "before prepare, variant " << variant;

        // One processor is prepared again and again, so a latency that followed the rate or built
        // up over preparations would show. It is fixed in samples, not time: 0.75 ms at 8000 Hz,
        // about 0.03 ms at 192000 Hz.
        for (double rate : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        {
            processor.prepareToPlay (rate, 512);
            EXPECT_EQ (processor.getLatencySamples(), 6) << rate << ", variant " << variant;
        }
    }
}

TEST (ProcessorChain, AnIdleTapeProductOnlyDelaysByTheLatency)
{
    // Heat 0, or Tape switched off: only the oversampler's filters act.
    const std::pair<float, bool> rows[] = { { 0.0f, true }, { 1.0f, false } };
    for (const auto& [heat, enabled] : rows)
    {
        EmberFinish processor (tapeProduct);
        setValue (processor, "heat", heat);
        setValue (processor, "tape_enabled", enabled ? 1.0f : 0.0f);
        processor.prepareToPlay (48000.0, 256);

        // An impulse at sample 0 comes out smeared by the filters, so its peak is looked for
        // instead of an exact copy. The channels get different levels and signs, and each must
        // peak at the latency.
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        buffer.setSample (0, 0, 1.0f);
        buffer.setSample (1, 0, -0.5f);
        process (processor, buffer);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (loudestIndex (buffer.getReadPointer (ch), 256), processor.getLatencySamples())
                << "heat " << heat << ", enabled " << enabled << ", channel " << ch;
    }
}

TEST (ProcessorChain, ALongBlockEqualsTheSameAudioInPieces)
{
    // Each row adds up to the 1000 samples of the whole buffer. The processors are prepared for
    // 256, so pieces of 400, 500 and 1000 are longer than announced and must still work. In the
    // second row the cuts fall at 1, 100 and 500, none a multiple of 256, so the result may not
    // depend on where a call begins.
    const std::vector<std::vector<int>> piecesRows { { 256, 256, 256, 232 }, { 1, 99, 400, 500 }, { 1000 } };
    for (int variant : { tapeProduct, fullChain })
        for (const auto& pieces : piecesRows)
        {
            EmberFinish whole (variant), pieced (variant);
            prepareWithEverythingOn (whole, 48000.0, 256);
            prepareWithEverythingOn (pieced, 48000.0, 256);

            auto a = noiseBuffer (2, 1000, 0.9f);
            auto b = a;
            process (whole, a);
            processInPieces (pieced, b, pieces);
            EXPECT_TRUE (identical (a, b)) << "variant " << variant << ", first piece " << pieces.front();
        }
}

TEST (ProcessorChain, ABlockOfZeroSamplesChangesNothing)
{
    EmberFinish withEmptyBlock (fullChain), reference (fullChain);
    prepareWithEverythingOn (withEmptyBlock, 44100.0, 128);
    prepareWithEverythingOn (reference, 44100.0, 128);

    auto loud = noiseBuffer (2, 300, 1.5f);
    auto loudCopy = loud;
    process (withEmptyBlock, loud);
    process (reference, loudCopy);

    const float reduction = withEmptyBlock.getLimiterReduction().load();
    const auto updates = withEmptyBlock.getDisplayRecord().updateCount.load();
    // The reduction must be above 0 here, or the later check could not tell a value that was kept
    // from one that an empty block had cleared.
    ASSERT_GT (reduction, 0.0f);

    juce::AudioBuffer<float> empty (2, 0);
    process (withEmptyBlock, empty);
    EXPECT_EQ (withEmptyBlock.getLimiterReduction().load(), reduction);
    EXPECT_EQ (withEmptyBlock.getDisplayRecord().updateCount.load(), updates);

    // Equal readings alone would not show that the filters and envelopes stood still. More audio
    // through both processors does: if the empty block had moved any state that matters to the
    // sound, the twins would differ.
    auto next = noiseBuffer (2, 300, 0.5f, 7);
    auto nextCopy = next;
    process (withEmptyBlock, next);
    process (reference, nextCopy);
    EXPECT_TRUE (identical (next, nextCopy));
}

// Music goes first so that the sections hold live state when the buffer without channels arrives.
// The block after it need only be finite; no particular samples are asked for.
TEST (ProcessorChain, ABlockWithoutChannelsWhileTheSectionsRunIsHarmless)
{
    for (int variant : { -1, 0, 1, 2, 3, 4 })
    {
        EmberFinish processor (variant);
        prepareWithEverythingOn (processor, 48000.0, 512);
        auto music = noiseBuffer (2, 512, 0.5f);
        process (processor, music);

        juce::AudioBuffer<float> noChannels (0, 512);
        process (processor, noChannels);

        auto next = noiseBuffer (2, 512, 0.5f, 3);
        process (processor, next);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < next.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (next.getSample (ch, i))) << variant;
    }
}

// The amounts are at full, and the prepared pass must differ from the input. That makes the two
// identical passes meaningful: without a preparation there is neither processing nor the six
// samples of delay, and releasing goes back to that state.
TEST (ProcessorChain, UnpreparedAndReleasedProcessorsPassAudioUnchanged)
{
    for (int variant : { tapeProduct, fullChain })
    {
        EmberFinish processor (variant);
        setAllAmounts (processor, 1.0f);
        const auto input = noiseBuffer (2, 500, 0.8f);

        auto unprepared = input;
        process (processor, unprepared);
        EXPECT_TRUE (identical (unprepared, input)) << "unprepared, variant " << variant;

        processor.prepareToPlay (48000.0, 512);
        auto prepared = input;
        process (processor, prepared);
        EXPECT_FALSE (identical (prepared, input)) << "prepared, variant " << variant;

        processor.releaseResources();
        auto released = input;
        process (processor, released);
        EXPECT_TRUE (identical (released, input)) << "released, variant " << variant;
    }
}

TEST (ProcessorChain, SwitchingTapeRampsWithoutADiscontinuity)
{
    // Full Tape lowers a 0.8 peak by about 0.05, far more than the output moves in one sample
    // (at most about 0.008 for a 50 Hz sine): switched hard at a peak, that would show as a step.
    constexpr float rate = 48000.0f;
    // At 50 Hz a period is 960 samples, so a block is a quarter of one. Block 9 begins at sample
    // 2160, which is 2.25 periods in. Changing the rate, the frequency or the block size moves the
    // switch off the peak.
    constexpr int blockSize = 240, blocks = 40, switchBlock = 9;   // the switch falls on a peak
    EmberFinish processor (tapeProduct);
    setValue (processor, "heat", 1.0f);
    processor.prepareToPlay (rate, blockSize);

    const auto dry = sineBuffer (1, blockSize * blocks, 50.0f, rate, 0.8f);
    juce::AudioBuffer<float> stereo (2, dry.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        stereo.copyFrom (ch, 0, dry, 0, 0, dry.getNumSamples());

    for (int block = 0; block < blocks; ++block)
    {
        if (block == switchBlock)
            setValue (processor, "tape_enabled", 0.0f);
        // This buffer only refers to the stereo buffer's memory, so the processor's output lands
        // in `stereo`, where the checks below read it.
        juce::AudioBuffer<float> piece (stereo.getArrayOfWritePointers(), 2, block * blockSize, blockSize);
        process (processor, piece);
    }

    const float* out = stereo.getReadPointer (0);
    // The first block is left out, as the filters are still filling there. The steps from before
    // the switch then set the scale, and those after it may be at most 5 percent larger.
    const float steadyStep = largestStep (out, blockSize, switchBlock * blockSize);
    EXPECT_LT (largestStep (out, switchBlock * blockSize, blocks * blockSize), 1.05f * steadyStep);

    // Once the 25 ms ramp is over, the output is the dry signal through the oversampler.
    const int settled = (switchBlock + 6) * blockSize;
    // Checking starts at sample 3600, 1440 samples or 30 ms after the switch. The stride of 37
    // shares no factor with the 960-sample period, so the checks fall on ever different phases of
    // the sine instead of the same few.
    for (int i = settled; i < blocks * blockSize; i += 37)
        EXPECT_NEAR (out[i], dry.getSample (0, i - 6), 2e-3f) << i;
    // The last sample before the switch, 2159, is compared with the dry sample six earlier, 2153.
    // Without this check the test would also pass if Tape had never done anything.
    EXPECT_GT (std::abs (out[switchBlock * blockSize - 1] - dry.getSample (0, switchBlock * blockSize - 7)), 0.03f)
        << "Tape was acting before the switch";
}

// With every section running, the host's bypass gives the input delayed by the latency, exactly;
// the chain runs on underneath, so once the fade back is over the output is bit for bit that of
// a twin that was never bypassed.
TEST (ProcessorChain, HostBypassDelaysByTheLatencyAndTheChainRunsOnUnderneath)
{
    // Blocks 2 to 5 are bypassed, 1024 samples in all. That has to be longer than the 480-sample
    // fade, or no stretch of pure bypass would be left to check.
    constexpr int blockSize = 256, blocks = 12, bypassedFrom = 2, bypassedTo = 6;
    for (int variant : { -1, 0, 1, 2, 3, 4 })
    {
        EmberFinish bypassed (variant), twin (variant);
        prepareWithEverythingOn (bypassed, 48000.0, blockSize);
        prepareWithEverythingOn (twin, 48000.0, blockSize);
        const auto input = noiseBuffer (2, blockSize * blocks, 0.7f);
        auto output = input, twinOutput = input;

        for (int block = 0; block < blocks; ++block)
        {
            juce::AudioBuffer<float> piece (output.getArrayOfWritePointers(), 2, block * blockSize, blockSize);
            juce::AudioBuffer<float> twinPiece (twinOutput.getArrayOfWritePointers(), 2, block * blockSize, blockSize);
            if (block >= bypassedFrom && block < bypassedTo)
                processBypassed (bypassed, piece);
            else
                process (bypassed, piece);
            // The twin gets the same input in the same block sizes and is never bypassed, so a
            // difference between the two can come only from the bypass.
            process (twin, twinPiece);
        }

        const int latency = bypassed.getLatencySamples();
        const int fadeLength = (int) std::lround (HostBypass::fadeSeconds * 48000.0);
        for (int ch = 0; ch < 2; ++ch)
        {
            // The fade starts at sample 512 and takes 480, so exact equality holds from 992 up to
            // 1536, where the bypass ends.
            for (int i = bypassedFrom * blockSize + fadeLength; i < bypassedTo * blockSize; ++i)
                ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - latency))
                    << "variant " << variant << ", " << i;
            // The fade back runs from 1536 to 2016. From there on, equality with the twin shows
            // that filters, envelopes and ramps kept moving under the bypass; a chain that had
            // been paused would come back with old state.
            for (int i = bypassedTo * blockSize + fadeLength; i < blocks * blockSize; ++i)
                ASSERT_EQ (output.getSample (ch, i), twinOutput.getSample (ch, i))
                    << "variant " << variant << ", " << i;
        }
    }
}

TEST (ProcessorChain, MonoUsesOnlyChannelZerosState)
{
    EmberFinish processor (fullChain);
    useMonoLayout (processor);
    setAllAmounts (processor, 0.5f);
    processor.prepareToPlay (48000.0, 256);

    auto buffer = noiseBuffer (1, 1000, 0.7f);
    process (processor, buffer);

    const auto& states = processor.getSignalChain().sectionStates();
    // Memory is indexed by channel, then by slot. Two sections are probed for a value other than
    // 0, to prove that channel 0 did run before channel 1 is required to be clear.
    EXPECT_NE (states.of<sections::Attack>().memory[0][sections::Attack::Memory::slow], 0.0f);
    EXPECT_NE (states.of<sections::Body>().memory[0][sections::Body::Memory::low], 0.0f);
    EXPECT_TRUE (memoryIsClear (states, 1));
}

TEST (ProcessorChain, AOneChannelBufferLeavesChannelOneAlone)
{
    // Defensive: a stereo preparation handed a one-channel buffer runs channel 0 only, even
    // though the oversampler still holds channel 1's last block.
    EmberFinish processor (fullChain);
    setAllAmounts (processor, 0.5f);
    processor.prepareToPlay (48000.0, 256);
    auto stereo = noiseBuffer (2, 256, 0.7f);
    process (processor, stereo);
    // Plain `auto` makes a copy here, which is needed: the chain's own state changes with the next
    // block, and a reference would compare it with itself.
    const auto before = processor.getSignalChain().sectionStates();

    auto mono = noiseBuffer (1, 256, 0.7f, 5);
    process (processor, mono);
    // Only channel 1 is compared, since channel 0 is meant to move on with the mono block.
    EXPECT_TRUE (sameMemory (processor.getSignalChain().sectionStates(), before, 1));
}

// The comparison is exact, so an offset, dither or noise from any section fails it, however small.
// The 2000 samples span several prepared blocks of 256, which gives a slow drift time to appear.
TEST (ProcessorChain, SilenceStaysSilence)
{
    for (int variant : { -1, 0, 1, 2, 3, 4 })
    {
        EmberFinish processor (variant);
        prepareWithEverythingOn (processor, 48000.0, 256);

        juce::AudioBuffer<float> buffer (2, 2000);
        buffer.clear();
        process (processor, buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_EQ (buffer.getSample (ch, i), 0.0f) << "variant " << variant;
    }
}

// A single non-finite sample must not silence the rest of the session: it is taken as 0 once
// the display has seen it.
TEST (ProcessorChain, NonFiniteInputIsTakenAsZero)
{
    const float badSamples[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity() };
    for (int variant : { tapeProduct, fullChain })
        for (float bad : badSamples)
        {
            EmberFinish fed (variant), reference (variant);
            prepareWithEverythingOn (fed, 48000.0, 256, 0.6f);
            prepareWithEverythingOn (reference, 48000.0, 256, 0.6f);

            auto input = noiseBuffer (2, 1024, 0.5f);
            auto withZero = input;
            // Sample 300 lies past the first 256, with 723 samples still to come. Those are what
            // matter: a bad value that got into a filter or an envelope would spoil the output
            // from there to the end, while the twin with a plain 0 stays right.
            input.setSample (0, 300, bad);
            withZero.setSample (0, 300, 0.0f);

            process (fed, input);
            process (reference, withZero);
            EXPECT_TRUE (identical (input, withZero)) << "variant " << variant << ", sample " << bad;
        }
}

TEST (ProcessorChain, TheDisplaySeesTheUntouchedInput)
{
    EmberFinish processor (fullChain);
    // The display is switched on before any audio arrives, so that this one block is recorded.
    processor.getDisplayRecord().displayActive = true;
    processor.prepareToPlay (48000.0, 256);

    auto buffer = noiseBuffer (2, 256, 0.1f);
    // The noise is quiet, so the infinite sample is what sets the over flag. The flag and the
    // finite output together fix the order: the display has to read the input before the bad
    // sample is replaced.
    buffer.setSample (1, 17, std::numeric_limits<float>::infinity());
    process (processor, buffer);

    EXPECT_TRUE (processor.getDisplayRecord().inputOver.load()) << "an infinite input sample is over full scale";
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE (std::isfinite (buffer.getSample (1, i))) << i;
}
