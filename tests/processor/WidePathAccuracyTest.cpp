// The chain (tiles, pipeline and vector kernels) against the scalar chain (tests/support/ScalarChain,
// the sections' float step), on every instruction set this machine runs. Both run the same
// templates, with the same single-precision arithmetic in the same order and the same tanh, so
// they agree bit for bit, except in Tape where nothing with a memory and no gain above 1 follows
// it: there it takes an approximate tanh, and the bound is 2e-6 absolute, for each section alone
// on a full-scale sweep of inputs in [-8, 8] and for the full chain over seconds of program
// material, with ramps running and without.
#include "processor/chain/SignalChain.h"
#include "tests/processor/ProcessorHarness.h"
#include "tests/processor/TanhLanes.h"
#include "tests/support/InstructionSets.h"
#include "tests/support/ScalarChain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr float exact = 0.0f;
constexpr float approximateTape = 2e-6f;
constexpr size_t oversampledChunk = 1024;   // a host block of 256 at four times the rate

using SlotValues = SignalChain::SlotValues;
using Signal = std::vector<std::vector<float>>;   // per channel

// A parameter change at a given oversampled step: the chain ramps to the new values from there.
struct Change
{
    size_t step;
    SlotValues values;
};

// Runs one chain over the signal in chunks, applying each change at the chunk that starts there.
template <class Chain>
Signal run (Chain& chain, Signal signal, const std::vector<Change>& changes)
{
    const size_t length = signal[0].size();
    size_t nextChange = 0;
    for (size_t start = 0; start < length; start += oversampledChunk)
    {
        while (nextChange < changes.size() && changes[nextChange].step <= start)
            chain.setTargets (changes[nextChange++].values);

        const size_t n = std::min (oversampledChunk, length - start);
        float* channels[2] = {};
        for (size_t ch = 0; ch < signal.size(); ++ch)
            channels[ch] = signal[ch].data() + start;
        juce::dsp::AudioBlock<float> block (channels, signal.size(), n);
        chain.process (block);
    }
    return signal;
}

struct Difference
{
    float largest = 0.0f;
    size_t channel = 0, step = 0;
};

Difference largestDifference (const Signal& a, const Signal& b)
{
    Difference d;
    for (size_t ch = 0; ch < a.size(); ++ch)
        for (size_t j = 0; j < a[ch].size(); ++j)
        {
            const float diff = std::abs (a[ch][j] - b[ch][j]);
            if (! (diff <= d.largest))   // a NaN counts as the largest
                d = { diff, ch, j };
        }
    return d;
}

// Holds the chain to the scalar chain for one setting, on every instruction set, within tolerance
// (0: bit for bit, outputs and the sections' memory). Returns the largest difference over the
// instruction sets.
float expectWideMatchesReference (double rate, const SlotValues& start, const std::vector<Change>& changes,
                                  const Signal& input, const std::string& what, float tolerance = exact)
{
    float largest = 0.0f;
    ScalarChain reference;
    reference.prepare (rate, start);
    const auto expected = run (reference, input, changes);

    for (auto set : supportedSets())
    {
        SignalChain chain;
        if (! chain.useInstructionSet (set))
        {
            ADD_FAILURE() << nameOf (set) << " refused";
            continue;
        }
        chain.prepare (rate, start);
        const auto actual = run (chain, input, changes);

        const auto d = largestDifference (actual, expected);
        largest = std::max (largest, d.largest);
        EXPECT_LE (d.largest, tolerance) << what << " (" << nameOf (set) << "), channel " << d.channel << ", step "
                                         << d.step << ": " << actual[d.channel][d.step] << " against "
                                         << expected[d.channel][d.step];

        for (size_t ch = 0; ch < input.size(); ++ch)
            sections::forEachSection (
                [&] (auto section)
                {
                    using Section = decltype (section);
                    const auto& a = chain.sectionStates().of<Section>().memory[ch];
                    const auto& b = reference.sectionStates().of<Section>().memory[ch];
                    for (size_t f = 0; f < a.size(); ++f)
                        EXPECT_NEAR (a[f], b[f], tolerance)
                            << what << " (" << nameOf (set) << "), memory " << f << " of channel " << ch;
                });
    }
    return largest;
}

//==============================================================================
// Signals at the oversampled rate.

// Channel 0 walks through [-8, 8] in small steps; channel 1 is a logarithmic sine sweep of
// amplitude 8 from 20 Hz to 20 kHz, so the filters and followers see full-scale content at every
// frequency too.
Signal fullScaleSweep (double fs4, size_t length)
{
    Signal s (2, std::vector<float> (length));
    const double f0 = 20.0, f1 = 20000.0, seconds = (double) length / fs4;
    const double k = std::log (f1 / f0);
    for (size_t j = 0; j < length; ++j)
    {
        s[0][j] = (float) (-8.0 + 16.0 * (double) j / (double) (length - 1));
        const double t = (double) j / fs4;
        const double phase = 2.0 * M_PI * f0 * seconds / k * (std::exp (k * t / seconds) - 1.0);
        s[1][j] = (float) (8.0 * std::sin (phase));
    }
    return s;
}

// Seconds of a mix with drum-like hits, a bass line, a chord and noise, peaking near full scale,
// different in the two channels.
Signal programMaterial (double fs4, double seconds)
{
    const size_t length = (size_t) (fs4 * seconds);
    Signal s (2, std::vector<float> (length));
    juce::Random random (10);
    const double beat = 0.5;
    for (size_t j = 0; j < length; ++j)
    {
        const double t = (double) j / fs4;
        const double sinceBeat = std::fmod (t, beat);
        const double kick = 0.9 * std::exp (-sinceBeat * 18.0)
            * std::sin (2.0 * M_PI * (50.0 + 90.0 * std::exp (-sinceBeat * 30.0)) * sinceBeat);
        const double sinceOff = std::fmod (t + beat / 2, beat);
        const double snare = 0.35 * std::exp (-sinceOff * 25.0) * (random.nextDouble() * 2.0 - 1.0);
        const double bass = 0.3 * std::sin (2.0 * M_PI * (t < seconds / 2 ? 55.0 : 73.4) * t);
        const double chord = 0.12
            * (std::sin (2.0 * M_PI * 220.0 * t) + std::sin (2.0 * M_PI * 277.2 * t)
               + std::sin (2.0 * M_PI * 329.6 * t));
        const double hats = 0.05 * (random.nextDouble() * 2.0 - 1.0);
        s[0][j] = (float) (kick + snare + bass + chord + hats);
        s[1][j] = (float) (0.9 * kick + snare + 0.8 * bass - chord + 0.7 * hats);
    }
    return s;
}

SlotValues sectionAlone (int slot, float amount)
{
    SlotValues values {};
    values[(size_t) slot] = amount;
    return values;
}

const char* slotName (int slot)
{
    return sectionInSlot (slot).displayName;
}

// Tape alone may take the approximate tanh; every other section alone is exact.
float toleranceAlone (int slot)
{
    return sectionInSlot (slot).id == SectionId::tape ? approximateTape : exact;
}
}   // namespace

// Every 251st float below 24 in magnitude, both signs, the branch boundaries of the tanh and its
// expm1, and the special values.
std::vector<float> tanhArguments()
{
    std::vector<float> in;
    for (uint32_t bits = 0; bits < 0x41c00000u; bits += 251)
    {
        float v;
        std::memcpy (&v, &bits, sizeof v);
        in.push_back (v);
        in.push_back (-v);
    }
    for (float v : { 0.0f, -0.0f, 1e-45f, 1e-38f, 0x1p-55f, 0x1p-26f, 0x1p-25f, 0.17328679f, 0.51986039f, 1.0f,
                     0.99999994f, 9.3573046f, 21.999998f, 22.0f, 40.0f, 1e30f, std::numeric_limits<float>::infinity() })
        in.push_back (v), in.push_back (-v);
    return in;
}

TEST (WidePathAccuracy, TheTanhIsTheSameOnEveryLaneType)
{
    const auto in = tanhArguments();
    for (auto set : supportedSets())
    {
        std::vector<float> out (in.size());
        tanhLanesFor (set).exact (in.data(), out.data(), in.size());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < in.size(); ++i)
        {
            const float expected = sections::exactTanh (in[i]);
            if (std::memcmp (&out[i], &expected, sizeof expected) != 0 && differing++ == 0)
                first = i;
        }
        EXPECT_EQ (differing, 0u) << nameOf (set) << ", first at " << in[first] << ": " << out[first] << " against "
                                  << sections::exactTanh (in[first]);

        const float nan = std::numeric_limits<float>::quiet_NaN();
        float nanOut = 0.0f;
        tanhLanesFor (set).exact (&nan, &nanOut, 1);
        EXPECT_TRUE (std::isnan (nanOut)) << nameOf (set);
    }
}

TEST (WidePathAccuracy, TheTanhIsWithinTwoUnitsInTheLastPlace)
{
    // Against tanh in double, rounded: the single-precision algorithm is at most two units in the
    // last place off, and odd.
    size_t largestUlps = 0;
    for (float x : tanhArguments())
    {
        const float ours = sections::exactTanh (x);
        const float truth = (float) std::tanh ((double) x);
        int32_t a, b;
        std::memcpy (&a, &ours, sizeof a);
        std::memcpy (&b, &truth, sizeof b);
        largestUlps = std::max (largestUlps, (size_t) std::abs ((int64_t) a - (int64_t) b));
        EXPECT_EQ (sections::exactTanh (-x), -ours) << x;
    }
    EXPECT_LE (largestUlps, 2u);
}

TEST (WidePathAccuracy, ApproximateTanhIsWithinFourTenthsOfAMillionth)
{
    std::vector<float> in;
    for (float v = -12.0f; v <= 12.0f; v += 1.0f / 8192.0f)
        in.push_back (v);

    for (auto set : supportedSets())
    {
        std::vector<float> out (in.size());
        tanhLanesFor (set).approximate (in.data(), out.data(), in.size());
        float largest = 0.0f;
        for (size_t i = 0; i < in.size(); ++i)
            largest = std::max (largest, std::abs (out[i] - std::tanh (in[i])));
        EXPECT_LE (largest, 4e-7f) << nameOf (set);

        const float zero = 0.0f;
        float zeroOut = 1.0f;
        tanhLanesFor (set).approximate (&zero, &zeroOut, 1);
        EXPECT_EQ (zeroOut, 0.0f) << "silence stays silence, " << nameOf (set);
    }
}

TEST (WidePathAccuracy, EachSectionAloneOnAFullScaleSweep)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto input = fullScaleSweep (4.0 * rate, 65536);
        for (int slot = 1; slot <= 5; ++slot)
            for (float amount : { 0.05f, 0.25f, 0.5f, 0.75f, 1.0f })
            {
                const auto what = std::string (slotName (slot)) + " at " + std::to_string (amount) + ", "
                    + std::to_string (rate);
                expectWideMatchesReference (rate, sectionAlone (slot, amount), {}, input, what, toleranceAlone (slot));
            }
    }
}

TEST (WidePathAccuracy, EachSectionAloneThroughRampsOnAFullScaleSweep)
{
    // Off to on, on to a new amount, on to off and back: every step of a ramp has its own terms and
    // the section stops where its amount reaches 0.
    const double rate = 48000.0;
    const auto input = fullScaleSweep (4.0 * rate, 65536);
    for (int slot = 1; slot <= 5; ++slot)
    {
        const std::vector<Change> changes { { 3072, sectionAlone (slot, 0.8f) },
                                            { 10240, sectionAlone (slot, 0.3f) },
                                            { 14336, sectionAlone (slot, 1.0f) },
                                            { 30720, sectionAlone (slot, 0.0f) },
                                            { 51200, sectionAlone (slot, 0.6f) } };
        expectWideMatchesReference (rate, sectionAlone (slot, 0.0f), changes, input,
                                    std::string (slotName (slot)) + " ramping", toleranceAlone (slot));
    }
}

TEST (WidePathAccuracy, TheFullChainOverSecondsOfProgramMaterial)
{
    struct Row
    {
        const char* what;
        SlotValues start;
        std::vector<Change> changes;
    };
    const double rate = 48000.0, fs4 = 4.0 * rate;
    const auto at = [fs4] (double seconds) { return (size_t) (seconds * fs4); };

    const Row rows[] = {
        { "every section at 0.5", { 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0 }, {} },
        { "every section at 1, +6 dB in, -3 dB out", { 6, 1, 1, 1, 1, 1, -3 }, {} },
        { "every section at 0.25", { 0, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0 }, {} },
        { "automated",
          { 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0 },
          { { at (0.4), { 3, 0.7f, 0.2f, 0.9f, 0.0f, 0.8f, -2 } },
            { at (0.41), { 3, 0.7f, 0.3f, 0.8f, 0.1f, 0.8f, -1 } },   // a new target during a ramp
            { at (1.2), { -4, 0.0f, 0.6f, 0.3f, 0.7f, 0.0f, 2 } },
            { at (2.0), { 0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0 } } } },
    };

    const auto input = programMaterial (fs4, 3.0);
    for (const auto& row : rows)
        expectWideMatchesReference (rate, row.start, row.changes, input, row.what);
}

TEST (WidePathAccuracy, TapeWithAndWithoutTheApproximateTanh)
{
    // Approximate where only Body and Density precede it and the output gain is at most 1; exact
    // (bit for bit) where Sheen or Attack follow it or the output gain is above 1.
    struct Row
    {
        const char* what;
        SlotValues values;
        bool exact;
    };
    const Row rows[] = {
        { "Tape with Body and Density", { 0, 0.5f, 0.5f, 0.5f, 0, 0, 0 }, false },
        { "Tape at -6 dB out", { 0, 0, 0, 0.7f, 0, 0, -6 }, false },
        { "Tape at +12 dB in", { 12, 0, 0, 0.7f, 0, 0, 0 }, false },
        { "Tape at +12 dB out", { 0, 0, 0, 0.7f, 0, 0, 12 }, true },
        { "Tape before Sheen", { 0, 0, 0, 0.7f, 0.3f, 0, 0 }, true },
        { "Tape before Attack", { 0, 0, 0, 0.7f, 0, 0.3f, 0 }, true },
    };
    const double rate = 48000.0;
    const auto input = fullScaleSweep (4.0 * rate, 65536);
    for (const auto& row : rows)
    {
        const float largest = expectWideMatchesReference (rate, row.values, {}, input, row.what,
                                                          row.exact ? exact : approximateTape);
        if (! row.exact)
        {
            EXPECT_GT (largest, 0.0f) << row.what << ": the approximate tanh ran";
        }
    }

    // Sheen switching on and off again: per step, Tape takes the exact tanh exactly while Sheen runs.
    const std::vector<Change> changes { { 8192, { 0, 0, 0, 0.7f, 0.4f, 0, 0 } },
                                        { 30720, { 0, 0, 0, 0.7f, 0, 0, 0 } } };
    expectWideMatchesReference (rate, { 0, 0, 0, 0.7f, 0, 0, 0 }, changes, input, "Sheen in and out", approximateTape);
}

TEST (WidePathAccuracy, TheFullChainIsBitExact)
{
    const double rate = 48000.0;
    const auto input = programMaterial (4.0 * rate, 1.0);
    EXPECT_EQ (expectWideMatchesReference (rate, { 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0 }, {}, input,
                                           "every section at 0.5"),
               0.0f);
}

TEST (WidePathAccuracy, TheFullChainOnAFullScaleSweep)
{
    const double rate = 48000.0;
    const auto input = fullScaleSweep (4.0 * rate, 65536);
    expectWideMatchesReference (rate, { 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0 }, {}, input, "every section at 0.5");
}

TEST (WidePathAccuracy, MonoRunsChannelZeroAlone)
{
    const double rate = 48000.0;
    auto input = programMaterial (4.0 * rate, 0.5);
    input.resize (1);
    expectWideMatchesReference (rate, { 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0 }, {}, input, "mono");
}
