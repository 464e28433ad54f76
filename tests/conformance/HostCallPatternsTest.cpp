#include "tests/conformance/AudioThread.h"
#include "tests/conformance/ConformanceProducts.h"
#include "tests/conformance/ProductSettings.h"
#include "tests/conformance/TestSignals.h"
#include "tests/conformance/Vst3Session.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
struct CallPattern
{
    ConformanceProduct product;
    double rate;
    int channels;
};

void PrintTo (const CallPattern& row, std::ostream* out)
{
    *out << row.product.label << " " << row.rate << " Hz " << row.channels << " ch";
}

// Tape and the full chain at every rate, mono and stereo; the other products once each way.
std::vector<CallPattern> callPatterns()
{
    std::vector<CallPattern> rows;
    for (const auto& product : { tapeProduct, masterProduct })
        for (const double rate : hostRates)
            for (const int channels : { 1, 2 })
                rows.push_back ({ product, rate, channels });

    for (const auto& product : familyProducts)
        if (! product.fullChain && std::string (product.target) != tapeProduct.target)
            for (const int channels : { 1, 2 })
                rows.push_back ({ product, channels == 1 ? 22050.0 : 96000.0, channels });
    return rows;
}

// What hosts hand over, in this order: nothing, single samples, odd sizes, powers of two and
// their neighbours, up to the largest block a host hands over.
const int hostBlockSizes[] = { 0,   1,   2,   3,   7,    31,   32,   33,   64,   127, 255,
                               256, 511, 512, 513, 1000, 1024, 2047, 4096, 8191, 8192 };
constexpr int largestBlock = 8192;
constexpr int oddMaximum = 1000;   // a host's odd maximum after the re-preparation

// The table once (sizes up to the maximum), then random sizes from 0 to the maximum, until the
// input is used up.
void processInHostBlocks (Vst3Session& session, const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                          int start, int length, int maximum, std::mt19937& random)
{
    std::uniform_int_distribution<int> randomSize (0, maximum);
    size_t next = 0;
    for (int done = 0; done < length;)
    {
        while (next < std::size (hostBlockSizes) && hostBlockSizes[next] > maximum)
            ++next;
        const int wanted = next < std::size (hostBlockSizes) ? hostBlockSizes[next++] : randomSize (random);
        const int size = std::min (length - done, wanted);
        session.process (input, output, start + done, size);
        done += size;
    }
}

class HostCallPatterns : public testing::TestWithParam<CallPattern>
{
};

// Processes at the row's rate in host-sized blocks (and one without channels), re-prepares mid-stream at another rate and an
// odd maximum block (which the host then exceeds, as some do), releases and processes (untouched
// audio), prepares again: every output finite and bounded, and with the full chain's limiter
// working, never above its 0 dB ceiling.
TEST_P (HostCallPatterns, EveryRateBlockSizeAndLifecycleStep)
{
    const auto& row = GetParam();
    Vst3Session session (row.product.target, row.rate, largestBlock, row.channels);
    ProductSettings::working (session, row.product);

    std::mt19937 random ((std::uint32_t) row.rate + (std::uint32_t) row.channels);
    const int length = 32768 + (int) (0.05 * row.rate);
    const auto input = TestSignals::musicLike (row.channels, length, row.rate, 0.5f, (std::uint32_t) row.channels);
    juce::AudioBuffer<float> output (row.channels, length);
    output.clear();

    const int firstPart = length / 2, secondPart = length / 4, released = 256;
    const int lastStart = firstPart + secondPart + released;
    const double otherRate = row.rate == 44100.0 ? 96000.0 : 44100.0;

    runOnAudioThread (
        [&]
        {
            processInHostBlocks (session, input, output, 0, firstPart, largestBlock, random);
            // A block whose buses carry no channels, while the sections run: nothing to do.
            session.processWithoutChannels (512);
        });
    session.prepare (otherRate, oddMaximum, row.channels);
    runOnAudioThread ([&]
                      { processInHostBlocks (session, input, output, firstPart, secondPart, largestBlock, random); });
    session.release();
    runOnAudioThread ([&] { session.process (input, output, firstPart + secondPart, released); });
    session.prepare (row.rate, largestBlock, row.channels);
    runOnAudioThread (
        [&] { processInHostBlocks (session, input, output, lastStart, length - lastStart, largestBlock, random); });

    for (const auto& [start, size] :
         { std::pair { 0, firstPart + secondPart }, std::pair { lastStart, length - lastStart } })
    {
        EXPECT_TRUE (TestSignals::allFiniteNormalAndWithin (output, start, size, row.product.outputBound));
        if (row.product.fullChain && row.rate < limiterRefusedRate)
        {
            EXPECT_LE (TestSignals::peakOf (output, start, size), 1.0f) << "the limiter's ceiling";
        }
    }
    for (int ch = 0; ch < row.channels; ++ch)
        for (int i = firstPart + secondPart; i < lastStart; ++i)
            ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i)) << "released, the audio passes untouched";

    EXPECT_EQ (session.counts().allocations, 0u);
    EXPECT_EQ (session.counts().locks, session.counts().blocks) << "the wrapper's callback lock, once per block";
}

struct LimiterRate
{
    double rate;
    bool limits;
};

void PrintTo (const LimiterRate& row, std::ostream* out)
{
    *out << row.rate << " Hz";
}

// The limiter engine takes rates up to 384 kHz. Above, the full chain keeps running with its
// limiter stage bypassed until the next preparation: the output is finite but not held to the
// ceiling.
const LimiterRate limiterRates[] = { { 384000.0, true }, { limiterRefusedRate, false } };

class FullChainLimiter : public testing::TestWithParam<LimiterRate>
{
};

TEST_P (FullChainLimiter, HoldsTheCeilingUpTo384kHzAndStandsAsideAbove)
{
    const auto& row = GetParam();
    constexpr int length = 65536, blockSize = 4096;
    Vst3Session session (masterProduct.target, row.rate, blockSize);
    ProductSettings::set (session, "Input (dB)", 36.0 / 48.0);   // +12 dB
    ProductSettings::set (session, "Limiter Enabled", 1.0);
    const auto input = TestSignals::musicLike (2, length, row.rate, 0.5f, 4);
    juce::AudioBuffer<float> output (2, length);

    runOnAudioThread (
        [&]
        {
            for (int start = 0; start < length; start += blockSize)
                session.process (input, output, start, blockSize);
        });

    EXPECT_TRUE (TestSignals::allFiniteNormalAndWithin (output, 0, length, masterProduct.outputBound));
    const float peak = TestSignals::peakOf (output, length / 2, length / 2);
    if (row.limits)
    {
        EXPECT_LE (peak, 1.0f);
    }
    else
    {
        EXPECT_GT (peak, 1.5f) << "a +12 dB gain on a -6 dBFS peak passes unlimited";
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, FullChainLimiter, testing::ValuesIn (limiterRates),
                          [] (const auto& info) { return std::to_string ((int) info.param.rate) + "Hz"; });

// A host that hands over more samples than the maximum it set up breaks the VST3 contract, but
// some do. The framework's VST3 wrapper copied such a block into scratch buffers sized for the
// promised maximum, past their end; ours hands it on in chunks of the prepared size.
TEST (HostBlocks, LargerThanThePreparedMaximumArePassedOnInChunks)
{
    constexpr int prepared = 512, handed = 8192;
    Vst3Session session (tapeProduct.target, 48000.0, prepared);
    ProductSettings::working (session, tapeProduct);
    const auto input = TestSignals::musicLike (2, handed, 48000.0, 0.5f, 1);
    juce::AudioBuffer<float> output (2, handed);

    runOnAudioThread ([&] { session.process (input, output, 0, handed); });

    EXPECT_TRUE (TestSignals::allFiniteNormalAndWithin (output, 0, handed, tapeProduct.outputBound));
    EXPECT_GT (TestSignals::peakOf (output, handed - prepared, prepared), 0.1f) << "the last chunk is processed too";
}

INSTANTIATE_TEST_SUITE_P (Family, HostCallPatterns, testing::ValuesIn (callPatterns()),
                          [] (const auto& info)
                          {
                              return std::string (info.param.product.label) + "_"
                                  + std::to_string ((int) info.param.rate) + "Hz_"
                                  + (info.param.channels == 1 ? "mono" : "stereo");
                          });
}   // namespace
