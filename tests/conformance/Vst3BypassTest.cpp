// The host's bypass, through the VST3 bypass parameter as hosts switch it: inside the parameter
// queue of a process call, at a sample offset. Bypassed, a product keeps time (its input delayed
// by the reported latency); switching either way is free of clicks and starts at the sample the
// host names; and the audio thread neither allocates nor locks meanwhile.
#include "tests/conformance/AudioThread.h"
#include "tests/conformance/AudioThreadTally.h"
#include "tests/conformance/ConformanceProducts.h"
#include "tests/conformance/ParameterChanges.h"
#include "tests/conformance/ProductSettings.h"
#include "tests/conformance/TestSignals.h"
#include "tests/conformance/Vst3Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockLength = 256;
const float sineLevel = juce::Decibels::decibelsToGain (-6.0f);
constexpr double sineFrequency = 1000.0;
constexpr double workingAmount = 0.8;   // the product's section, normalised

struct BypassSwitch
{
    int at;   // sample of the run
    bool on;
};

// Runs the input through the session in host blocks of `hostBlock` samples; each switch goes into
// the parameter queue of the block it falls in, at its offset there.
juce::AudioBuffer<float> runWithSwitches (Vst3Session& session, const juce::AudioBuffer<float>& input,
                                          const std::vector<BypassSwitch>& switches, int hostBlock = blockLength)
{
    juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
    output.clear();
    const auto bypassId = session.bypassParameterId();
    auto changes = std::make_unique<ParameterChanges>();

    runOnAudioThread (
        [&]
        {
            for (int start = 0; start < input.getNumSamples(); start += hostBlock)
            {
                const int length = std::min (hostBlock, input.getNumSamples() - start);
                changes->clear();
                for (const auto& change : switches)
                    if (change.at >= start && change.at < start + length)
                        changes->add (bypassId, change.at - start, change.on ? 1.0 : 0.0);
                session.process (input, output, start, length,
                                 changes->getParameterCount() > 0 ? changes.get() : nullptr);
            }
        });
    return output;
}

float largestStep (const juce::AudioBuffer<float>& buffer, int from, int to)
{
    float largest = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = std::max (1, from); i < to; ++i)
            largest = std::max (largest, std::abs (buffer.getSample (ch, i) - buffer.getSample (ch, i - 1)));
    return largest;
}

// The first sample at which the two differ on any channel, or -1.
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return i;
    return -1;
}

// The audio thread's rules for everything the session processed: nothing allocated, no lock but
// the framework's.
void expectNoAllocationOrLockOfOurs (const Vst3Session& session)
{
    const auto& counts = session.counts();
    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_TRUE (AudioThreadTally::frameworkLocksAllowed (counts.blocks, counts.parameterChanges, counts.locks))
        << counts.locks << " locks for " << counts.blocks << " blocks and " << counts.parameterChanges << " changes";
}

class Vst3Bypass : public testing::TestWithParam<ConformanceProduct>
{
};

TEST_P (Vst3Bypass, TheBypassParameterKeepsItsIdentity)
{
    const Vst3Session session (GetParam().target, rate, blockLength);
    EXPECT_EQ (session.bypassParameterId(), (Steinberg::Vst::ParamID) 0x62797073);   // 'byps'
}

// Bypassed from the first block, an impulse comes out unchanged, exactly the latency later.
TEST_P (Vst3Bypass, ABypassedImpulseIsDelayedByExactlyTheLatency)
{
    constexpr int length = 1024, impulseAt = 300;
    constexpr float level = 0.5f;
    Vst3Session session (GetParam().target, rate, blockLength);
    const auto output = runWithSwitches (session, TestSignals::impulse (2, length, impulseAt, level), { { 0, true } });

    int loudest = 0;
    for (int i = 1; i < length; ++i)
        if (std::abs (output.getSample (0, i)) > std::abs (output.getSample (0, loudest)))
            loudest = i;
    std::cout << "[ bypass ] " << GetParam().label << ": bypassed impulse delayed by " << loudest - impulseAt
              << " samples, reported latency " << session.reportedLatency() << std::endl;

    EXPECT_EQ (loudest - impulseAt, session.reportedLatency());
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            ASSERT_EQ (output.getSample (ch, i), i == impulseAt + session.reportedLatency() ? level : 0.0f)
                << "channel " << ch << ", sample " << i;
    expectNoAllocationOrLockOfOurs (session);
}

// On a -6 dBFS 1 kHz sine, switching on and then off again moves the output by less than twice
// the sine's own largest step from one sample to the next: a hard cut between the processed and
// the bypassed signal, 6 samples apart, is several times that. At the default settings the two
// sides differ only by the oversampling filters; with the product's section working they differ
// in their sound too, and where that sound's own steps are larger, twice those is the bound.
TEST_P (Vst3Bypass, SwitchingEitherWayIsFreeOfClicks)
{
    constexpr int length = 48000, onAt = 15460, offAt = 30757, window = 1200;   // 25 ms around each switch
    const auto input = TestSignals::sine (2, length, rate, sineFrequency, sineLevel);
    const float sineStep = largestStep (input, 0, length);

    for (const bool working : { false, true })
    {
        Vst3Session session (GetParam().target, rate, blockLength);
        if (working)
            ProductSettings::set (session, GetParam().amountParameter, workingAmount);
        const auto output = runWithSwitches (session, input, { { onAt, true }, { offAt, false } });

        const float processedStep = largestStep (output, onAt - 4 * window, onAt - window) / sineStep;
        const float onStep = largestStep (output, onAt - window, onAt + window) / sineStep;
        const float offStep = largestStep (output, offAt - window, offAt + window) / sineStep;
        std::cout << "[ bypass ] " << GetParam().label << (working ? " working" : " at defaults")
                  << ": largest step switching on " << onStep << " x the sine's own, switching off " << offStep
                  << " x (the processed sine's own: " << processedStep << " x)" << std::endl;

        const float bound = 2.0f * std::max (1.0f, processedStep);
        EXPECT_LT (onStep, bound) << (working ? "working" : "at defaults");
        EXPECT_LT (offStep, bound) << (working ? "working" : "at defaults");
        expectNoAllocationOrLockOfOurs (session);
    }
}

struct OffsetRow
{
    bool toBypassed;
    int offset;      // in the host block
    int hostBlock;   // above the prepared maximum, the wrapper processes the block in chunks
};

void PrintTo (const OffsetRow& row, std::ostream* out)
{
    *out << (row.toBypassed ? "on" : "off") << " at " << row.offset << " of " << row.hostBlock;
}

// A switch inside a block starts the fade at its own sample: up to it, the output is that of a
// twin that is not switched, from it on it is not (the section works, so the two sides differ
// enough to show in the fade's first sample).
TEST_P (Vst3Bypass, ASwitchInsideABlockStartsAtItsSample)
{
    const OffsetRow rows[] = { { true, 1, blockLength },       { true, 100, blockLength },
                               { false, 255, blockLength },    { false, 77, blockLength },
                               { true, 700, 4 * blockLength }, { false, 300, 4 * blockLength } };
    for (const auto& row : rows)
    {
        const int blockStart = 8 * row.hostBlock, switchAt = blockStart + row.offset, length = 12 * row.hostBlock;
        const auto input = TestSignals::sine (2, length, rate, sineFrequency, sineLevel);
        Vst3Session switched (GetParam().target, rate, blockLength), twin (GetParam().target, rate, blockLength);
        for (auto* session : { &switched, &twin })
            ProductSettings::set (*session, GetParam().amountParameter, workingAmount);
        // Both start in the mode the switch leaves (bypass is off until the host switches it on).
        std::vector<BypassSwitch> start;
        if (! row.toBypassed)
            start.push_back ({ 0, true });
        auto switches = start;
        switches.push_back ({ switchAt, row.toBypassed });
        const auto output = runWithSwitches (switched, input, switches, row.hostBlock);
        const auto twinOutput = runWithSwitches (twin, input, start, row.hostBlock);

        const int startedAt = firstDifference (output, twinOutput);
        std::cout << "[ bypass ] " << GetParam().label << ": switch " << (row.toBypassed ? "on" : "off")
                  << " at offset " << row.offset << " of a " << row.hostBlock << "-sample block took effect at offset "
                  << startedAt - blockStart << std::endl;
        EXPECT_EQ (startedAt, switchAt) << testing::PrintToString (row);
        expectNoAllocationOrLockOfOurs (switched);
    }
}

INSTANTIATE_TEST_SUITE_P (Family, Vst3Bypass, testing::ValuesIn (familyProducts),
                          [] (const auto& info) { return std::string (info.param.label); });
}   // namespace
