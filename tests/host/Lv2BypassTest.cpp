// The host's bypass (the lv2:enabled port) for every product: the bypassed output is the input
// delayed by exactly the reported latency, so a bypassed track stays in time with the rest of the
// mix, and switching either way is free of clicks.
#include "processor/interface/SectionRegistry.h"
#include "tests/host/Lv2Host.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Every section of the product at half its amount, so the processed sound is not the input's.
void colour (Lv2Instance& instance)
{
    for (const auto& section : sectionTable)
        if (instance.hasPort (section.amountId))
            instance.setPort (section.amountId, 0.5f);
}

class Lv2Bypass : public testing::TestWithParam<Lv2Product>
{
};

TEST_P (Lv2Bypass, ABypassedImpulseComesOutDelayedByTheLatency)
{
    const Lv2World world (GetParam());
    UriMap uris;
    Lv2Instance instance (world, uris, sampleRate, blockSize);
    colour (instance);
    instance.setPort ("enabled", 0.0f);
    for (int block = 0; block < 40; ++block)
        instance.run();

    const int latency = (int) instance.port ("latency");
    ASSERT_EQ (latency, 6);
    constexpr int impulseAt = 100;
    for (int channel = 0; channel < 2; ++channel)
        instance.input (channel)[impulseAt] = 1.0f;
    instance.run();

    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE (channel);
        for (int i = 0; i < blockSize; ++i)
            EXPECT_NEAR (instance.output (channel)[(size_t) i], i == impulseAt + latency ? 1.0f : 0.0f, 1.0e-6f)
                << "sample " << i;
    }
}

// A -6 dBFS 1 kHz sine, run in blocks with its phase carried on.
class Sine
{
public:
    static constexpr float amplitude = 0.5011872f;
    static constexpr double radiansPerSample = 2.0 * 3.14159265358979323846 * 1000.0 / sampleRate;

    void fill (Lv2Instance& instance)
    {
        for (int i = 0; i < blockSize; ++i, ++position)
            for (int channel = 0; channel < 2; ++channel)
                instance.input (channel)[(size_t) i] = amplitude
                    * (float) std::sin (radiansPerSample * (double) position);
    }

    // The sine's own largest step between samples.
    static float largestStep() { return amplitude * (float) (2.0 * std::sin (radiansPerSample / 2.0)); }

private:
    long position = 0;
};

// The largest step between consecutive output samples over the given number of blocks, from the
// last sample of the block before.
float largestStepOver (Lv2Instance& instance, Sine& sine, int blocks, float& previous)
{
    float largest = 0.0f;
    for (int block = 0; block < blocks; ++block)
    {
        sine.fill (instance);
        instance.run();
        for (int i = 0; i < blockSize; ++i)
        {
            const float sample = instance.output (0)[(size_t) i];
            largest = std::max (largest, std::abs (sample - previous));
            previous = sample;
        }
    }
    return largest;
}

TEST_P (Lv2Bypass, SwitchingEitherWayIsFreeOfClicks)
{
    const Lv2World world (GetParam());
    UriMap uris;
    Lv2Instance instance (world, uris, sampleRate, blockSize);
    colour (instance);
    Sine sine;
    float previous = 0.0f;
    largestStepOver (instance, sine, 40, previous);

    const float ownStep = Sine::largestStep();
    const float running = largestStepOver (instance, sine, 8, previous);
    instance.setPort ("enabled", 0.0f);
    const float switchingOff = largestStepOver (instance, sine, 8, previous);
    largestStepOver (instance, sine, 40, previous);
    instance.setPort ("enabled", 1.0f);
    const float switchingOn = largestStepOver (instance, sine, 8, previous);

    RecordProperty ("StepRunningOverSine", std::to_string (running / ownStep));
    RecordProperty ("StepBypassOnOverSine", std::to_string (switchingOff / ownStep));
    RecordProperty ("StepBypassOffOverSine", std::to_string (switchingOn / ownStep));
    EXPECT_LT (running, 2.0f * ownStep) << "the coloured sound alone already steps this far";
    EXPECT_LT (switchingOff, 2.0f * ownStep) << "bypass on: " << switchingOff / ownStep << " times the sine's step";
    EXPECT_LT (switchingOn, 2.0f * ownStep) << "bypass off: " << switchingOn / ownStep << " times the sine's step";
}

INSTANTIATE_TEST_SUITE_P (Family, Lv2Bypass, testing::ValuesIn (lv2Family),
                          [] (const auto& info) { return std::string (info.param.target); });
}   // namespace
