/*
 * Renders the same music lead-in and the same tail through a product twice, once with a hostile
 * stretch in between and once with silence there, and compares the two outputs. A table of signals
 * is crossed with the products to give the test rows; run() renders one pass in a session of its
 * own, so no state carries over between passes. samplesUntilTheyAgree() then turns the pair of
 * outputs into a recovery time, which is held to the product's own limit.
 */
#include "tests/conformance/AudioThread.h"
#include "tests/conformance/ConformanceProducts.h"
#include "tests/conformance/ProductSettings.h"
#include "tests/conformance/TestSignals.h"
#include "tests/conformance/Vst3Session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
constexpr double rate = 48000.0;
constexpr int channels = 2, blockSize = 480;
// Both are whole numbers of blocks (24000 / 480 = 50), so the abuse starts and ends on a block
// boundary.
constexpr int before = 24000, abuseLength = 24000;

using Signal = std::function<juce::AudioBuffer<float> (int length)>;

struct Abuse
{
    // Also part of the test name, so letters and digits only. abuseRows() picks "MusicWithNaNs" by
    // this text; renaming it there alone or here alone would leave most products without a row.
    const char* name;
    // Must return at least the length asked for, in both channels, because run() copies that many
    // samples out of it.
    Signal abusive;
    bool silenceAfter;   // else music follows
};

juce::AudioBuffer<float> filled (int length, float value)
{
    return TestSignals::constant (channels, length, value);
}

// Even samples get a, odd ones b. With inf and -inf, adding two neighbours gives NaN, so a filter
// can make NaNs from input that holds none.
juce::AudioBuffer<float> everyOther (int length, float a, float b)
{
    auto buffer = filled (length, a);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 1; i < length; i += 2)
            buffer.setSample (ch, i, b);
    return buffer;
}

// Music with a bad sample every 100 samples on one channel.
juce::AudioBuffer<float> musicSpoiltBy (int length, float bad)
{
    auto buffer = TestSignals::musicLike (channels, length, rate, 0.5f, 3);
    // The channels take turns: samples 0, 200, 400 are spoilt on the first, 100, 300, 500 on the
    // second.
    for (int i = 0; i < length; i += 100)
        buffer.setSample (i % 200 == 0 ? 0 : 1, i, bad);
    return buffer;
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
// About 1.4e-42, still well below the smallest normal float (about 1.2e-38).
constexpr float subnormal = std::numeric_limits<float>::denorm_min() * 1000.0f;

const Abuse abuses[] = {
    { "NaN", [] (int n) { return filled (n, nan); }, false },
    { "Infinities", [] (int n) { return everyOther (n, inf, -inf); }, false },
    { "MusicWithNaNs", [] (int n) { return musicSpoiltBy (n, nan); }, false },
    { "MusicWithInfinities", [] (int n) { return musicSpoiltBy (n, -inf); }, false },
    { "Subnormals", [] (int n) { return everyOther (n, subnormal, -subnormal); }, true },
    { "FullScaleSquare", [] (int n) { return TestSignals::square (channels, n, rate, 100.0, 1.0f); }, false },
    { "FullScaleSquareThenSilence", [] (int n) { return TestSignals::square (channels, n, rate, 3000.0, 1.0f); },
      true },
    { "PositiveDC", [] (int n) { return filled (n, 1.0f); }, false },
    { "NegativeDCThenSilence", [] (int n) { return filled (n, -1.0f); }, true },
    { "LoudMusicThenSilence", [] (int n) { return TestSignals::musicLike (channels, n, rate, 1.0f, 5); }, true },
};

struct AbuseRow
{
    ConformanceProduct product;
    Abuse abuse;
};

void PrintTo (const AbuseRow& row, std::ostream* out)
{
    *out << row.product.label << " " << row.abuse.name;
}

std::vector<AbuseRow> abuseRows()
{
    std::vector<AbuseRow> rows;
    // Tape and the full chain get every signal, the others just the music with NaNs. The targets
    // are C strings, so one side becomes a std::string to compare text and not pointers.
    for (const auto& product : familyProducts)
        for (const auto& abuse : abuses)
            if (product.fullChain || std::string (product.target) == tapeProduct.target
                || std::string (abuse.name) == "MusicWithNaNs")
                rows.push_back ({ product, abuse });
    return rows;
}

// One instance through `middle`, with the same audio before and after.
juce::AudioBuffer<float> run (const ConformanceProduct& product, const juce::AudioBuffer<float>& middle,
                              const juce::AudioBuffer<float>& after)
{
    const int length = before + abuseLength + after.getNumSamples();
    juce::AudioBuffer<float> input (channels, length), output (channels, length);
    const auto music = TestSignals::musicLike (channels, before, rate, 0.5f, 1);
    for (int ch = 0; ch < channels; ++ch)
    {
        input.copyFrom (ch, 0, music, ch, 0, before);
        input.copyFrom (ch, before, middle, ch, 0, abuseLength);
        input.copyFrom (ch, before + abuseLength, after, ch, 0, after.getNumSamples());
    }

    Vst3Session session (product.target, rate, blockSize, channels);
    ProductSettings::working (session, product);
    runOnAudioThread (
        [&]
        {
            // The tail's length depends on the product and need not be a multiple of 480, hence
            // the shorter last block.
            for (int start = 0; start < length; start += blockSize)
                session.process (input, output, start, std::min (blockSize, length - start));
        });
    // EXPECT and not ASSERT, which GoogleTest allows only in functions returning void.
    EXPECT_EQ (session.counts().allocations, 0u);
    return output;
}

// Samples after `from` until the two outputs stay within the tolerance of each other.
int samplesUntilTheyAgree (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from)
{
    // Starting one before `from` makes full agreement come out as 0. If the last difference is at
    // from + 99, the result is 100; if the outputs never settle, it is the whole tail.
    int lastDisagreement = from - 1;
    // The test inside is a negated <= because a NaN difference fails every comparison: written as
    // >, it would count as agreement.
    for (int ch = 0; ch < channels; ++ch)
        for (int i = from; i < a.getNumSamples(); ++i)
            if (! (std::abs (a.getSample (ch, i) - b.getSample (ch, i)) <= recoveryTolerance))
                lastDisagreement = std::max (lastDisagreement, i);
    return lastDisagreement + 1 - from;
}

class InputAbuse : public testing::TestWithParam<AbuseRow>
{
};

// The output stays finite and bounded throughout, and once the abuse ends it matches that of an
// instance that got silence instead, within the product's recovery time.
TEST_P (InputAbuse, OutputStaysFiniteAndRecovers)
{
    const auto& [product, abuse] = GetParam();
    // Half a second beyond the limit, so outputs that part again after the allowed time, or never
    // meet, give a recovery above it.
    const int afterLength = product.recoverySamples + 24000;
    const auto after = abuse.silenceAfter ? TestSignals::constant (channels, afterLength, 0.0f)
                                          : TestSignals::musicLike (channels, afterLength, rate, 0.25f, 2);

    const auto abused = run (product, abuse.abusive (abuseLength), after);
    const auto spared = run (product, TestSignals::constant (channels, abuseLength, 0.0f), after);

    EXPECT_TRUE (TestSignals::allFiniteNormalAndWithin (abused, 0, abused.getNumSamples(), product.outputBound))
        << "peak " << TestSignals::peakOf (abused, 0, abused.getNumSamples());
    const int recovery = samplesUntilTheyAgree (abused, spared, before + abuseLength);
    std::cout << "[ recovery ] " << product.label << " " << abuse.name << ": " << recovery << " samples" << std::endl;
    EXPECT_LE (recovery, product.recoverySamples);
}

// GoogleTest calls abuseRows() when it registers the tests at start-up of the framework, after
// static initialisation, so the product tables defined elsewhere are filled by then.
INSTANTIATE_TEST_SUITE_P (Family, InputAbuse, testing::ValuesIn (abuseRows()),
                          [] (const auto& info)
                          { return std::string (info.param.product.label) + "_" + info.param.abuse.name; });
}   // namespace
