/*
 * Pins down how the chain's smoothers, gains and section states behave when it is driven directly,
 * without a processor around it. Each test prepares a chain, which snaps every slot to its
 * starting value, may then set new targets to start ramps, and processes blocks to advance time.
 * One smoother step passes per sample of a block, so block length serves as the clock. Results are
 * read from the smoothers, from copies of the section states, or from the samples, which are
 * processed in place.
 */
#include "processor/chain/SignalChain.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Index of the tape argument in slotValues, counting the input gain as slot 0.
constexpr int heatSlot = 3;

// The braces fill the slots by position, so the argument order here must stay the chain's slot
// order; swapping two floats would still compile.
SignalChain::SlotValues slotValues (float in, float body, float density, float tape, float sheen, float attack,
                                    float out)
{
    return { in, body, density, tape, sheen, attack, out };
}

// Runs the chain over the given number of oversampled steps of one or two channels of input.
void runSteps (SignalChain& chain, int steps, float value = 0.3f, size_t channels = 2)
{
    // Owns the samples for this call only. The output is dropped, since callers look just at the
    // smoothers and section states that the steps leave behind.
    juce::HeapBlock<char> memory;
    juce::dsp::AudioBlock<float> block (memory, channels, (size_t) steps);
    block.fill (value);
    chain.process (block);
}

}   // namespace

TEST (SignalChain, RampsTakeATenthOfTheRateInOversampledSteps)
{
    // 11025 is the row that shows the rounding: a tenth is 1102.5 and the ramp length is cut to
    // 1102.
    const std::pair<double, int> rows[] = {
        { 11025.0, 1102 }, { 44100.0, 4410 }, { 48000.0, 4800 }, { 96000.0, 9600 }
    };
    for (const auto& [rate, steps] : rows)
    {
        SignalChain chain;
        chain.prepare (rate, {});
        EXPECT_EQ (chain.slotSmoother (heatSlot).getRampLength(), steps) << rate;

        chain.setTargets (slotValues (0, 0, 0, 1, 0, 0, 0));
        runSteps (chain, steps / 2);
        // Thousands of single-precision additions of the step drift by a few 1e-5.
        EXPECT_NEAR (chain.slotSmoother (heatSlot).value(), (float) (steps / 2) / (float) steps, 1e-4)
            << "linear, " << rate;

        // Stops one step short of the end. For 1102 steps that is 551 + 550 = 1101, so the ramp
        // must still be running and below its target.
        runSteps (chain, steps - steps / 2 - 1);
        EXPECT_TRUE (chain.slotSmoother (heatSlot).isRamping()) << rate;
        EXPECT_LT (chain.slotSmoother (heatSlot).value(), 1.0f) << rate;

        runSteps (chain, 1);
        EXPECT_FALSE (chain.slotSmoother (heatSlot).isRamping()) << rate;
        // Exact equality holds despite the drift allowed above only if the last step lands on the
        // target itself, not on the accumulated sum.
        EXPECT_EQ (chain.slotSmoother (heatSlot).value(), 1.0f) << rate;
    }
}

TEST (SignalChain, PrepareSnapsToThePresentValues)
{
    SignalChain chain;
    chain.prepare (48000.0, slotValues (-3, 0.1f, 0.2f, 0.7f, 0.4f, 0.5f, 2));
    for (int slot = 0; slot < numSlots; ++slot)
        EXPECT_FALSE (chain.slotSmoother (slot).isRamping()) << slot;
    EXPECT_EQ (chain.slotSmoother (heatSlot).value(), 0.7f);
    EXPECT_EQ (chain.slotSmoother (outputSlot).value(), 2.0f);
}

TEST (SignalChain, ANewTargetDuringARampRestartsItFromThePresentValue)
{
    SignalChain chain;
    chain.prepare (48000.0, {});
    chain.setTargets (slotValues (0, 0, 0, 1, 0, 0, 0));
    runSteps (chain, 2400);
    const float midway = chain.slotSmoother (heatSlot).value();

    // Turning back halfway gives the new ramp its full 4800 steps, not the 2400 that were left.
    // From about 0.5 down to 0, another 2400 steps reach about 0.25, half of midway.
    chain.setTargets (slotValues (0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ (chain.slotSmoother (heatSlot).stepsLeft(), 4800);
    runSteps (chain, 2400);
    EXPECT_NEAR (chain.slotSmoother (heatSlot).value(), midway / 2, 1e-4);
}

TEST (SignalChain, ASkippedSectionKeepsItsState)
{
    SignalChain chain;
    chain.prepare (48000.0, slotValues (0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0));
    runSteps (chain, 1000);
    // A copy, so that later processing can be compared with this moment.
    const auto running = chain.sectionStates();
    EXPECT_FALSE (harness::memoryIsClear (running, 0));

    // Switched off, the sections ramp out over 4800 steps and then stop touching their state.
    chain.setTargets (slotValues (0, 0, 0, 0, 0, 0, 0));
    runSteps (chain, 4800);
    const auto stopped = chain.sectionStates();
    EXPECT_FALSE (harness::sameMemory (stopped, running, 0)) << "the state moves during the ramp";

    // A different input level from before, so a section that still ran would move its memory and
    // fail the comparison.
    runSteps (chain, 1000, 0.9f);
    EXPECT_TRUE (harness::sameMemory (chain.sectionStates(), stopped, 0));
}

TEST (SignalChain, ZeroAmountsLeaveTheSignalAlone)
{
    SignalChain chain;
    chain.prepare (48000.0, {});
    std::vector<float> samples { 0.3f, -0.9f, 1.7f, 0.0f, -0.01f };
    float* channels[] = { samples.data() };
    chain.process (juce::dsp::AudioBlock<float> (channels, 1, samples.size()));
    EXPECT_EQ (samples, (std::vector<float> { 0.3f, -0.9f, 1.7f, 0.0f, -0.01f }));
    EXPECT_TRUE (harness::memoryIsClear (chain.sectionStates(), 0));
}

TEST (SignalChain, GainsInDecibelsWithAttacksCompensation)
{
    // Output level: out - 2.7 c + 1.55 E dB with E = clamp01((c - 0.4) / 0.35).
    struct Row
    {
        float in, attack, out;
        double expectedDb;
    };
    const Row rows[] = {
        { 6.0f, 0.0f, 0.0f, 6.0 },
        { -12.0f, 0.0f, 3.0f, -9.0 },
        { 0.0f, 0.0f, -24.0f, -24.0 },
        { 0.0f, 0.3f, 0.0f, -2.7 * 0.3 },
        { 0.0f, 0.8f, 1.0f, 1.0 - 2.7 * 0.8 + 1.55 },
    };
    for (const auto& row : rows)
    {
        // A new chain for each row, so no section memory from the previous row reaches the single
        // sample. Prepare has already snapped the gains, so one step shows their final values.
        SignalChain chain;
        chain.prepare (48000.0, slotValues (row.in, 0, 0, 0, 0, row.attack, row.out));
        float sample = 0.25f;
        float* channels[] = { &sample };
        chain.process (juce::dsp::AudioBlock<float> (channels, 1, 1));

        // Attack's own gain on this first step, from a fresh state.
        harness::OneSection<sections::Attack> fresh (chain.sectionStates().of<sections::Attack>().coefficients);
        const float x = 0.25f * (float) std::pow (10.0, 0.05 * row.in);
        const float attacked = row.attack > 0 ? fresh.step (row.attack, x) : x;
        // The input gain is already inside x, because Attack sees the signal after it, so it is
        // taken out of the total here. For the last row E clamps to 1 and 1 - 2.16 + 1.55 leaves
        // 0.39 dB.
        const double outputDb = row.expectedDb - row.in;
        EXPECT_NEAR (sample, attacked * std::pow (10.0, 0.05 * outputDb), 1e-6)
            << row.in << " " << row.attack << " " << row.out;
    }
}

TEST (SignalChain, ABlockEqualsTheSameStepsOneAtATime)
{
    // A ramp that ends inside the block, then steady terms for the rest of it.
    const auto start = slotValues (0, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0);
    // At 48000 the ramp takes 4800 of the 6000 steps. Sheen goes to 0, so the block also covers a
    // section that stops partway through.
    const auto next = slotValues (3, 0.7f, 0.1f, 0.9f, 0.0f, 0.8f, -2);
    SignalChain whole, stepped;
    for (auto* chain : { &whole, &stepped })
    {
        chain->prepare (48000.0, start);
        chain->setTargets (next);
    }

    // The fixed seed makes each run use the same signal.
    juce::Random random (3);
    constexpr size_t steps = 6000;
    std::vector<float> left (steps), right (steps);
    for (size_t j = 0; j < steps; ++j)
        left[j] = random.nextFloat() - 0.5f, right[j] = 1.5f * (random.nextFloat() - 0.5f);
    // Copied before the first pass, which overwrites left and right.
    auto leftStepped = left, rightStepped = right;

    float* channels[] = { left.data(), right.data() };
    whole.process (juce::dsp::AudioBlock<float> (channels, 2, steps));
    for (size_t j = 0; j < steps; ++j)
    {
        float* step[] = { &leftStepped[j], &rightStepped[j] };
        stepped.process (juce::dsp::AudioBlock<float> (step, 2, 1));
    }

    EXPECT_EQ (left, leftStepped);
    EXPECT_EQ (right, rightStepped);
}
