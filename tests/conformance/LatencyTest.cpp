/*
 * Sends a single impulse through a product and finds the largest output sample; its distance from
 * the impulse must equal the latency the product reports to the host. The rows cover Tape and the
 * full chain at every host rate and the other products at 48 kHz, and all of them must report the
 * same 6 samples.
 */
#include "tests/conformance/AudioThread.h"
#include "tests/conformance/ConformanceProducts.h"
#include "tests/conformance/TestSignals.h"
#include "tests/conformance/Vst3Session.h"

#include <gtest/gtest.h>

namespace
{
struct LatencyRow
{
    ConformanceProduct product;
    double rate;
};

void PrintTo (const LatencyRow& row, std::ostream* out)
{
    *out << row.product.label << " " << row.rate << " Hz";
}

std::vector<LatencyRow> latencyRows()
{
    std::vector<LatencyRow> rows;
    for (const auto& product : familyProducts)
    {
        if (product.fullChain || std::string (product.target) == tapeProduct.target)
            for (const double rate : hostRates)
                rows.push_back ({ product, rate });
        else
            rows.push_back ({ product, 48000.0 });
    }
    return rows;
}

// Looks at the first channel only. The strict comparison keeps the earliest of equal peaks, and a
// silent buffer gives 0, which the test would see as a delay of -300.
int indexOfLargest (const juce::AudioBuffer<float>& buffer)
{
    int found = 0;
    for (int i = 1; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (0, i)) > std::abs (buffer.getSample (0, found)))
            found = i;
    return found;
}

class ReportedLatency : public testing::TestWithParam<LatencyRow>
{
};

// At the default settings every product is transparent apart from its oversampling filters, so
// an impulse comes out as their impulse response, whose peak marks the delay.
TEST_P (ReportedLatency, EqualsTheMeasuredDelayOfAnImpulse)
{
    const auto& row = GetParam();
    // Four whole blocks, with the impulse 44 samples into the second; a delay of 6 puts the peak
    // at 306.
    constexpr int blockSize = 256, length = 1024, impulseAt = 300;
    Vst3Session session (row.product.target, row.rate, blockSize, 1);
    const auto input = TestSignals::impulse (1, length, impulseAt, 0.5f);
    juce::AudioBuffer<float> output (1, length);

    runOnAudioThread (
        [&]
        {
            for (int start = 0; start < length; start += blockSize)
                session.process (input, output, start, blockSize);
        });

    // The fixed figure catches a change that moves the reported and the real delay together, which
    // the comparison below would pass.
    EXPECT_EQ (session.reportedLatency(), 6);
    EXPECT_EQ (indexOfLargest (output) - impulseAt, session.reportedLatency());
}

INSTANTIATE_TEST_SUITE_P (Family, ReportedLatency, testing::ValuesIn (latencyRows()),
                          [] (const auto& info) {
                              // The cast drops the decimals: std::to_string of a double would put
                              // a point in the name, which GoogleTest does not accept.
                              return std::string (info.param.product.label) + "_"
                                  + std::to_string ((int) info.param.rate) + "Hz";
                          });
}   // namespace
