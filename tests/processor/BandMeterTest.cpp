#include "processor/display/AnalysisFilters.h"
#include "processor/display/DisplayFeed.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The display feed's band levels come from flat SSE filters; here they are checked against the
// same filters, with the same float coefficients, run the plain way in double precision, one
// channel after the other, on a few seconds of program material cut into uneven chunks.
namespace
{
using Block = juce::dsp::AudioBlock<const float>;

// Float rounding in the filters' recursions, largest in the low band at high rates, where its
// poles sit closest to 1. The framework's own float filters stray from the double-precision
// levels by up to 1.5e-3 there (4e-5 at 48 kHz); the flat filters by less.
constexpr double levelTolerance = 1e-3;   // relative
constexpr double silenceFloor = 1e-6;     // absolute, for levels that are all but zero

struct Levels
{
    double high, low, mid;
};

// The band levels computed the plain way, in double precision on the analysis filters' float
// coefficients: each channel through its own five sections.
struct ReferenceBands
{
    using Filter = juce::dsp::IIR::Filter<double>;
    struct Channel
    {
        Filter high1, high2, low1, low2, mid;
    };
    std::array<Channel, 2> channels;

    explicit ReferenceBands (double rate)
    {
        AnalysisFilters designed;
        designed.design (rate);
        for (auto& c : channels)
        {
            copyCoefficients (c.high1, designed.high1);
            copyCoefficients (c.high2, designed.high2);
            copyCoefficients (c.low1, designed.low1);
            copyCoefficients (c.low2, designed.low2);
            copyCoefficients (c.mid, designed.mid);
        }
    }

    static void copyCoefficients (Filter& target, const BiquadFilter& source)
    {
        const float* c = source.coefficients->getRawCoefficients();
        target.coefficients = new juce::dsp::IIR::Coefficients<double> (c[0], c[1], c[2], 1.0, c[3], c[4]);
    }

    Levels measure (const juce::AudioBuffer<float>& material, int measuredChannels, int start, int length)
    {
        double high = 0, low = 0, mid = 0;
        for (int ch = 0; ch < measuredChannels; ++ch)
        {
            auto& f = channels[(size_t) ch];
            for (int i = start; i < start + length; ++i)
            {
                const double s = std::isfinite (material.getSample (ch, i)) ? material.getSample (ch, i) : 0.0;
                const double h = f.high2.processSample (f.high1.processSample (s));
                const double l = f.low2.processSample (f.low1.processSample (s));
                const double m = f.mid.processSample (s);
                high += h * h, low += l * l, mid += m * m;
            }
        }
        const double count = measuredChannels * length;
        return { std::sqrt (high / count), std::sqrt (low / count), std::sqrt (mid / count) };
    }
};

// Bass notes, a mid tone, hiss and clicks that come and go, with a few broken samples.
juce::AudioBuffer<float> programMaterial (int channels, int length, double rate)
{
    auto material = harness::noiseBuffer (channels, length, 0.05f, 7);
    const double pi = juce::MathConstants<double>::pi;
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
        {
            const double t = i / rate;
            const double beat = std::fmod (t, 0.5);
            const double bass = std::exp (-8 * beat) * std::sin (2 * pi * 55 * t + ch);
            const double tone = 0.3 * std::sin (2 * pi * 1700 * t) * (std::fmod (t, 1.3) < 0.6 ? 1.0 : 0.02);
            const double click = beat < 0.0005 ? 0.9 : 0.0;
            material.setSample (ch, i,
                                material.getSample (ch, i) * (float) (1 + 4 * (t > 1.0))
                                    + (float) (0.8 * bass + tone + click));
        }
    for (int i : { 1000, 5001, 40000 })
        if (i < length)
            material.setSample (0, i, std::numeric_limits<float>::quiet_NaN()),
                material.setSample (channels - 1, i + 3, std::numeric_limits<float>::infinity());
    return material;
}

void expectLevels (const DisplayRecord& record, const Levels& expected, const std::string& where)
{
    const std::pair<float, double> bands[] = { { record.highBandLevel.load(), expected.high },
                                               { record.lowBandLevel.load(), expected.low },
                                               { record.midBandLevel.load(), expected.mid } };
    const char* names[] = { "high", "low", "mid" };
    for (size_t b = 0; b < std::size (bands); ++b)
        EXPECT_NEAR (bands[b].first, bands[b].second, std::max (levelTolerance * bands[b].second, silenceFloor))
            << names[b] << ", " << where;
}
}   // namespace

TEST (BandMeter, MatchesTheFrameworkFiltersOnProgramMaterial)
{
    struct Row
    {
        double rate;
        int channels;
    };
    const Row rows[] = { { 44100.0, 2 }, { 48000.0, 2 }, { 96000.0, 2 }, { 192000.0, 2 }, { 48000.0, 1 } };
    const int chunkLengths[] = { 256, 1, 37, 512, 7, 1024, 64 };

    for (const auto& row : rows)
    {
        const int length = (int) (3 * row.rate);
        const auto material = programMaterial (row.channels, length, row.rate);
        DisplayFeed feed;
        feed.prepare (row.rate);
        ReferenceBands reference (row.rate);

        for (int start = 0, k = 0; start < length; ++k)
        {
            const int n = std::min (chunkLengths[(size_t) k % std::size (chunkLengths)], length - start);
            Block whole (material.getArrayOfReadPointers(), (size_t) row.channels, (size_t) length);
            feed.displayAnalysis (whole.getSubBlock ((size_t) start, (size_t) n), nullptr, nullptr);
            const auto expected = reference.measure (material, row.channels, start, n);

            const auto where = std::to_string (row.rate) + " Hz, " + std::to_string (row.channels)
                + " channels, chunk at " + std::to_string (start);
            expectLevels (feed.record(), expected, where);
            start += n;
        }
    }
}

TEST (BandMeter, ChannelOneKeepsItsFiltersThroughMonoChunks)
{
    // A stereo stream that turns mono for a while and back: the second channel's filters carry on
    // where they stopped, as the plain computation's do. Short chunks after the change, where a
    // lost or disturbed state shows most.
    const double rate = 48000.0;
    const auto material = programMaterial (2, 4096, rate);
    DisplayFeed feed;
    feed.prepare (rate);
    ReferenceBands reference (rate);

    const struct
    {
        int start, length, channels;
    } chunks[] = { { 0, 1024, 2 }, { 1024, 1024, 1 }, { 2048, 1024, 1 }, { 3072, 16, 2 }, { 3088, 1008, 2 } };
    for (const auto& chunk : chunks)
    {
        Block whole (material.getArrayOfReadPointers(), (size_t) chunk.channels, material.getNumSamples());
        feed.displayAnalysis (whole.getSubBlock ((size_t) chunk.start, (size_t) chunk.length), nullptr, nullptr);
        expectLevels (feed.record(), reference.measure (material, chunk.channels, chunk.start, chunk.length),
                      "chunk at " + std::to_string (chunk.start));
    }
}
