/*
 * Tests the noise generator and the dither stage against a second implementation written here in
 * wide integers and double precision. ReferenceNoise supplies the raw sequence, referenceShaping
 * the filter coefficients, and referenceDither runs one through the other to give the exact dither
 * expected after prepare. The remaining tests compare the stage with itself: after a new prepare,
 * across channel counts, across block sizes and after refused calls. Both sides start from the
 * same seed, so a comparison holds only from the first frame after prepare.
 */
#include "limiter/DitherStage.h"
#include "limiter/NoiseGenerator.h"

#include "ExpectThrow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The generator written out again from its recurrence, in 64-bit arithmetic: lags hold the
// last three values, newest first.
class ReferenceNoise
{
public:
    double next()
    {
        const std::int64_t difference = static_cast<std::int64_t> (lags[1]) - lags[2] - borrow;
        std::int64_t t = difference & 0xFFFFFFFF;   // wrapped to 32 bits
        // Reads the 32-bit pattern as signed to choose the branch. The first call gives 0x19991A0E
        // - 0xE66698DA - 1, wrapped to 0x33328133, which is positive and clears the borrow.
        // Anything from 0x80000000 up counts as negative and sets it, as does zero.
        const std::int64_t signedT = t >= 0x80000000LL ? t - 0x100000000LL : t;
        if (signedT > 0)
            borrow = 0;
        else
        {
            // Masked again because the subtraction can go below zero: t = 0 becomes 0xFFFFFFEE.
            t = (t - 18) & 0xFFFFFFFF;
            borrow = 1;
        }
        // Oldest first, or a value would be overwritten before it has moved on.
        lags[2] = lags[1];
        lags[1] = lags[0];
        lags[0] = t;
        // lcg stays below 2^32, so the product stays below 2^49 and can't overflow 64 bits.
        lcg = (lcg * 69069 + 1013904243) % 0x100000000LL;
        std::int64_t sum = (lcg + t) & 0xFFFFFFFF;
        if (sum >= 0x80000000LL)
            sum -= 0x100000000LL;
        // The sum runs from -2^31 to 2^31 - 1, so the result reaches -1 but stays just below 1 in
        // double.
        return static_cast<double> (sum) / 2147483648.0;
    }

private:
    // These start values must equal the state of a freshly built or reseeded NoiseGenerator; one
    // differing bit breaks every exact comparison.
    std::int64_t lags[3] = { 0xCCCD4C2E, 0x19991A0E, 0xE66698DA };
    std::int64_t borrow = 1;
    std::int64_t lcg = 0x98948E2C;
};

// The shaping filter's coefficients from the cookbook's peaking equaliser, in double:
// 3000 Hz, 3 octaves, -48 dB.
struct ReferenceShaping
{
    double b0, b1, b2, a1, a2;
};

ReferenceShaping referenceShaping (double fs)
{
    const double w0 = 2 * pi * 3000 / fs;
    // The square root of the linear gain, about 0.063; the response at the centre frequency is its
    // square, about 0.004 or -48 dB.
    const double a = std::pow (10.0, -48.0 / 40.0);
    const double alpha = std::sin (w0) * std::sinh (std::log (2.0) / 2 * 3 * w0 / std::sin (w0));
    const double a0 = 1 + alpha / a;
    // Everything is divided by a0, so the filter loop needs no division. For this filter type b1
    // and a1 are the same number.
    return { (1 + alpha * a) / a0, -2 * std::cos (w0) / a0, (1 - alpha * a) / a0, -2 * std::cos (w0) / a0,
             (1 - alpha / a) / a0 };
}

// Dither values d(f) for the first frames after seeding: noise, shaped, scaled, clamped, at 2^-16.
std::vector<double> referenceDither (double fs, std::size_t frames)
{
    const auto c = referenceShaping (fs);
    ReferenceNoise noise;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    std::vector<double> d (frames);
    for (auto& value : d)
    {
        const double x = noise.next();
        const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        // The order matters: each older value is saved before the newer one replaces it.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        // Clamping before the division limits the dither to 1/65536, about 1.5e-5.
        value = std::clamp (y * 1.549079418182373, -1.0, 1.0) / 65536.0;
    }
    return d;
}

DitherStage prepared (double fs, std::size_t maxFrames)
{
    DitherStage stage;
    stage.prepare (fs, maxFrames);
    return stage;
}

TEST (NoiseGenerator, FirstOutputsFollowTheRecurrence)
{
    NoiseGenerator generator;
    ReferenceNoise reference;
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (generator.next(), static_cast<float> (reference.next())) << "output " << i;
}

TEST (NoiseGenerator, SeedRestartsTheSequence)
{
    NoiseGenerator generator;
    std::vector<float> first (50), again (50);
    for (auto& v : first)
        v = generator.next();
    generator.seed();
    for (auto& v : again)
        v = generator.next();
    EXPECT_EQ (first, again);
}

TEST (NoiseGenerator, OutputsStayInRangeAndCentred)
{
    NoiseGenerator generator;
    double sum = 0;
    const int count = 100000;
    for (int i = 0; i < count; ++i)
    {
        const float v = generator.next();
        ASSERT_GE (v, -1.0f);
        // The bound includes 1 because the largest sum, (2^31 - 1) / 2^31, rounds up to 1.0f in
        // single precision.
        ASSERT_LE (v, 1.0f);
        sum += v;
    }
    // Evenly spread values in -1..1 have a deviation of about 0.58, so the mean of 100000 strays
    // by about 0.002. The sequence is fixed, so the outcome is the same on every run.
    EXPECT_NEAR (sum / count, 0.0, 0.01);
}

TEST (DitherStage, ShapingCoefficientsMatchCookbook)
{
    // At 8000 Hz the centre lies near the 4000 Hz upper limit; at 384000 Hz the angle w0 is only
    // about 0.05. Together they cover both ends of the formula.
    for (double fs : { 8000.0, 44100.0, 48000.0, 384000.0 })
    {
        const auto stage = prepared (fs, 16);
        const auto c = referenceShaping (fs);
        const auto& s = stage.shaping();
        // Within the rounding to single precision.
        EXPECT_NEAR (s.b0, c.b0, 2e-7) << fs;
        EXPECT_NEAR (s.b1, c.b1, 2e-7) << fs;
        EXPECT_NEAR (s.b2, c.b2, 2e-7) << fs;
        EXPECT_NEAR (s.a1, c.a1, 2e-7) << fs;
        EXPECT_NEAR (s.a2, c.a2, 2e-7) << fs;
    }
}

TEST (DitherStage, SilenceReceivesTheShapedNoise)
{
    const double fs = 48000;
    const std::size_t frames = 256;
    auto stage = prepared (fs, frames);
    std::vector<float> block (frames, 0.0f);
    stage.process (block.data(), frames, 1);
    const auto expected = referenceDither (fs, frames);
    for (std::size_t f = 0; f < frames; ++f)
        ASSERT_NEAR (block[f], expected[f], 1e-11) << "frame " << f;
    EXPECT_TRUE (std::any_of (block.begin(), block.end(), [] (float v) { return v != 0.0f; }));
}

// The scaling takes 1/65536 off a full-scale sample, which is exactly the most the clamped dither
// can add back.
TEST (DitherStage, SignalIsScaledBy65535Over65536)
{
    auto stage = prepared (44100, 4);
    std::vector<float> block { 1.0f, -1.0f, 0.5f, 0.25f };
    stage.process (block.data(), 4, 1);
    const auto d = referenceDither (44100, 4);
    const double in[] = { 1.0, -1.0, 0.5, 0.25 };
    for (std::size_t f = 0; f < 4; ++f)
        EXPECT_NEAR (block[f], in[f] * 65535.0 / 65536.0 + d[f], 1e-7);
    EXPECT_LE (std::fabs (block[0]), 1.0f);   // full scale plus dither stays within full scale
}

TEST (DitherStage, IdenticalBlocksAfterPrepareGetIdenticalDither)
{
    auto stage = prepared (44100, 128);
    std::vector<float> input (128);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<float> (std::sin (0.1 * static_cast<double> (i)) * 0.5);

    auto first = input;
    stage.process (first.data(), 128, 1);
    auto second = input;
    stage.process (second.data(), 128, 1);   // generator carries on: different dither
    EXPECT_NE (first, second);

    // Has to restart the filter history as well as the generator; leftover history would change
    // the first samples.
    stage.prepare (44100, 128);
    auto afterPrepare = input;
    stage.process (afterPrepare.data(), 128, 1);
    EXPECT_EQ (afterPrepare, first);
}

TEST (DitherStage, MonoAndStereoGetTheSameSequence)
{
    const std::size_t frames = 100;
    auto mono = prepared (48000, frames);
    auto stereo = prepared (48000, frames);
    std::vector<float> monoBlock (frames, 0.0f), stereoBlock (2 * frames, 0.0f);
    mono.process (monoBlock.data(), frames, 1);
    stereo.process (stereoBlock.data(), frames, 2);
    for (std::size_t f = 0; f < frames; ++f)
    {
        // Equality needs one draw per frame. Drawing per sample would give stereo every second
        // value and split the channels.
        ASSERT_EQ (stereoBlock[2 * f], monoBlock[f]) << f;
        ASSERT_EQ (stereoBlock[2 * f + 1], monoBlock[f]) << f;
    }
}

// Every block draws one value per frame, one-frame blocks included, so the dither does not
// depend on how the stream is cut into blocks.
TEST (DitherStage, SequenceDoesNotDependOnBlockSizes)
{
    const std::size_t frames = 40;
    auto whole = prepared (44100, frames);
    std::vector<float> expected (frames, 0.0f);
    whole.process (expected.data(), frames, 1);

    auto pieces = prepared (44100, frames);
    std::vector<float> actual (frames, 0.0f);
    std::size_t done = 0;
    for (std::size_t block : { 1u, 1u, 5u, 1u, 32u })
    {
        pieces.process (actual.data() + done, block, 1);
        done += block;
    }
    ASSERT_EQ (done, frames);
    EXPECT_EQ (actual, expected);
}

// Calls with several faults show the order of the checks: the channel count comes before the
// pointer, and the pointer before the capacity, since null with 9 frames still reports null audio.
TEST (DitherStage, ErrorsInOrder)
{
    auto stage = prepared (44100, 8);
    std::vector<float> block (32, 0.25f);
    for (unsigned channels : { 0u, 3u })
    {
        EXPECT_TRUE (
            throwsExactly<std::invalid_argument> ([&] { stage.process (block.data(), 4, channels); }, "channels"));
        EXPECT_TRUE (throwsExactly<std::invalid_argument> ([&] { stage.process (nullptr, 0, channels); }, "channels"));
    }
    // With a valid channel count, null is accepted as long as there are no frames.
    EXPECT_NO_THROW (stage.process (nullptr, 0, 1));
    EXPECT_TRUE (throwsExactly<std::invalid_argument> ([&] { stage.process (nullptr, 4, 2); }, "null audio"));
    EXPECT_TRUE (throwsExactly<std::invalid_argument> ([&] { stage.process (nullptr, 9, 2); }, "null audio"));
    EXPECT_TRUE (throwsExactly<std::length_error> ([&] { stage.process (block.data(), 9, 1); },
                                                   "dither block exceeds prepared capacity"));
    EXPECT_TRUE (std::all_of (block.begin(), block.end(), [] (float v) { return v == 0.25f; }));
    // Capacity counts frames, not samples: 8 stereo frames are 16 samples and still fit.
    EXPECT_NO_THROW (stage.process (block.data(), 8, 2));
}

TEST (DitherStage, RefusedBlockLeavesTheSequenceAlone)
{
    auto stage = prepared (44100, 8);
    std::vector<float> block (16, 0.0f);
    // A refusal must come before any noise is drawn, or the block below would start later in the
    // sequence than the reference does.
    EXPECT_THROW (stage.process (block.data(), 9, 1), std::length_error);
    EXPECT_THROW (stage.process (block.data(), 4, 3), std::invalid_argument);
    stage.process (block.data(), 8, 1);
    const auto expected = referenceDither (44100, 8);
    for (std::size_t f = 0; f < 8; ++f)
        EXPECT_NEAR (block[f], expected[f], 1e-11);
}
}   // namespace
