/*
 * Tests the limiter engine through its public interface: parameter clamping, prepare, the derived
 * coefficients, and process with its refusals, meters and detectors. Expected values come from
 * closed formulas in double precision or from comparing the engine with itself. Most cases share
 * one sequence: prepare, set parameters, process a block in place, then read the samples and the
 * meters. A changed parameter takes effect at the next process call, where it also clears the
 * detectors; the meters accumulate until beginBlock, reset or prepare.
 */
#include "limiter/LimiterEngine.h"

#include "ExpectThrow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
// throwsExactly compares the whole text, so this must match the engine's message character for
// character.
const char* const rateMessage = "supported reconstruction rates: 8000..384000 Hz";

// Amplitude decibels: -6 gives about 0.501 and 2 gives about 1.259.
double dbToGain (double db)
{
    return std::pow (10.0, db / 20.0);
}

// The processor's configuration: no reconstruction, no dither.
LimiterEngine processorEngine (double fs, std::uint32_t channels, std::uint64_t maxFrames)
{
    LimiterEngine engine;
    engine.prepare (fs, channels, maxFrames);
    // Set after prepare on purpose: the change is picked up by the first process call, so callers
    // may set more parameters on the returned engine.
    engine.setParameter (LimiterEngine::reconstruction, 0);
    engine.setParameter (LimiterEngine::ditherOff, 1);
    return engine;
}

// Interleaved, with samples counting frames. Channel ch is shifted by ch radians, so the right
// channel starts at sin (1) = 0.84 times the amplitude while the left starts at 0, and swapped
// channels would show.
std::vector<float> sine (std::size_t samples, std::uint32_t channels, double amplitude, double cyclesPerSample)
{
    std::vector<float> block (samples * channels);
    for (std::size_t f = 0; f < samples; ++f)
        for (std::uint32_t ch = 0; ch < channels; ++ch)
            block[f * channels + ch] = static_cast<float> (
                amplitude * std::sin (2 * pi * cyclesPerSample * static_cast<double> (f) + ch));
    return block;
}

// Here samples counts single values, not frames, so stereo callers pass twice the frame count. The
// seed makes a failing run repeatable.
std::vector<float> loudNoise (std::size_t samples, unsigned seed, float amplitude)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
    std::vector<float> block (samples);
    for (auto& v : block)
        v = uniform (random);
    return block;
}

// Compares bytes because == would call a NaN different from itself and take 0.0 and -0.0 as equal;
// the refusal test compares blocks that hold a NaN.
bool bitwiseEqual (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// ---- parameters ----

TEST (LimiterEngineParameters, DefaultsFromTheTable)
{
    // The index is the parameter id. Levels are held in hundredths of a decibel, so -200 is -2 dB.
    const std::int32_t defaults[] = { -200, -200, 100, 0, 0, 1, 0, 0, 1, 0 };
    LimiterEngine engine;
    for (std::uint64_t id = 0; id < 10; ++id)
        EXPECT_EQ (engine.getParameter (id), defaults[id]) << "id " << id;
}

// One setParameter call: the value sent and the value getParameter must return afterwards.
struct ClampRow
{
    std::uint64_t id;
    std::int32_t sent, stored;
};

TEST (LimiterEngineParameters, ValuesAreClampedIntoTheirRange)
{
    // The rows show four ranges: -3000..0 for ids 0, 1, 3, 4 and 6, 1..100000 for id 2, 0..1 for
    // ids 5, 7 and 8, and 0..11 for id 9. Both ends are tried from outside, and the 32-bit
    // extremes check that clamping doesn't overflow.
    const ClampRow rows[] = {
        { 0, -3001, -3000 },
        { 0, -5000, -3000 },
        { 0, 1, 0 },
        { 0, -1234, -1234 },
        { 1, -4000, -3000 },
        { 1, 7, 0 },
        { 2, 0, 1 },
        { 2, -5, 1 },
        { 2, 100001, 100000 },
        { 2, 250, 250 },
        { 3, -3500, -3000 },
        { 3, 12, 0 },
        { 4, -3500, -3000 },
        { 4, 600, 0 },
        { 5, -1, 0 },
        { 5, 2, 1 },
        { 6, -3100, -3000 },
        { 6, 10, 0 },
        { 6, -100, -100 },
        { 7, 5, 1 },
        { 7, -5, 0 },
        { 8, 3, 1 },
        { 8, -1, 0 },
        { 9, 12, 11 },
        { 9, -1, 0 },
        { 9, 7, 7 },
        { 0, std::numeric_limits<std::int32_t>::min(), -3000 },
        { 2, std::numeric_limits<std::int32_t>::max(), 100000 },
    };
    LimiterEngine engine;
    for (const auto& row : rows)
    {
        engine.setParameter (row.id, row.sent);
        EXPECT_EQ (engine.getParameter (row.id), row.stored) << "id " << row.id << " sent " << row.sent;
    }
}

TEST (LimiterEngineParameters, IdAboveNineIsRefused)
{
    LimiterEngine engine;
    // The largest 64-bit id would turn into -1 if it were narrowed to a signed type, so the
    // comparison has to be made at full width.
    for (std::uint64_t id : { std::uint64_t { 10 }, std::uint64_t { 11 }, std::numeric_limits<std::uint64_t>::max() })
    {
        EXPECT_TRUE (throwsExactly<std::out_of_range> ([&] { engine.getParameter (id); }, "parameter ID"));
        EXPECT_TRUE (throwsExactly<std::out_of_range> ([&] { engine.setParameter (id, 0); }, "parameter ID"));
    }
}

// ---- prepare ----

TEST (LimiterEnginePrepare, ChecksChannelsThenFramesThenRate)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    LimiterEngine engine;
    // Several arguments are wrong at once, so the message tells which check ran first. Here all
    // three are bad and the channel count must win.
    EXPECT_TRUE (throwsExactly<std::invalid_argument> ([&] { engine.prepare (nan, 3, 0); }, "channels"));
    EXPECT_TRUE (throwsExactly<std::invalid_argument> ([&] { engine.prepare (1e6, 0, 512); }, "channels"));
    EXPECT_TRUE (throwsExactly<std::invalid_argument> ([&] { engine.prepare (nan, 2, 0); }, "maximum frames"));
    EXPECT_TRUE (throwsExactly<std::invalid_argument> ([&] { engine.prepare (1e6, 1, 0x100001); }, "maximum frames"));
    // Every comparison with NaN is false, so a test for below 8000 or above 384000 would let it
    // through; the engine has to refuse it all the same.
    EXPECT_TRUE (throwsExactly<std::invalid_argument> ([&] { engine.prepare (nan, 2, 512); }, rateMessage));
    // The next double above 384000, like the one below 8000 in the following check, rounds back to
    // the limit in single precision. The range therefore has to be tested on the double, before
    // the rate is stored as a float.
    EXPECT_TRUE (throwsExactly<std::invalid_argument> ([&] { engine.prepare (std::nextafter (384000.0, 1e9), 2, 512); },
                                                       rateMessage));
    EXPECT_TRUE (throwsExactly<std::invalid_argument> ([&] { engine.prepare (std::nextafter (8000.0, 0.0), 2, 512); },
                                                       rateMessage));
    EXPECT_TRUE (
        throwsExactly<std::invalid_argument> ([&] { engine.prepare (std::numeric_limits<double>::infinity(), 1, 512); },
                                              rateMessage));
    // None of the refused calls may leave the engine looking prepared, and process must still turn
    // the caller away.
    EXPECT_FALSE (engine.isPrepared());
    float sample = 0;
    EXPECT_TRUE (throwsExactly<std::logic_error> ([&] { engine.process (&sample, 1); }, "prepare must be called"));
}

TEST (LimiterEnginePrepare, AcceptsTheLimits)
{
    LimiterEngine engine;
    EXPECT_NO_THROW (engine.prepare (8000, 1, 1));
    EXPECT_NO_THROW (engine.prepare (384000, 2, 1));
    EXPECT_NO_THROW (engine.prepare (48000, 2, 0x100000));
    EXPECT_EQ (engine.maximumFrames(), 0x100000u);
    EXPECT_TRUE (engine.isPrepared());
}

TEST (LimiterEnginePrepare, StoresTheRateInSinglePrecision)
{
    LimiterEngine engine;
    engine.prepare (44100.123456789, 2, 64);
    // Floats near 44100 are 1/256 apart, so the engine reports 44100.125 rather than the rate
    // passed in.
    EXPECT_EQ (engine.sampleRate(), static_cast<double> (44100.123456789f));
    EXPECT_EQ (engine.channels(), 2u);
}

TEST (LimiterEnginePrepare, RefusedPrepareChangesNothing)
{
    LimiterEngine engine;
    engine.prepare (48000, 2, 256);
    // Each refused call also carries acceptable new values, such as 44100 Hz or 512 frames.
    // Storing any of them before all checks have passed would show in the getters below.
    EXPECT_THROW (engine.prepare (44100, 3, 512), std::invalid_argument);
    EXPECT_THROW (engine.prepare (44100, 1, 0), std::invalid_argument);
    EXPECT_THROW (engine.prepare (1e6, 1, 512), std::invalid_argument);
    EXPECT_EQ (engine.sampleRate(), 48000.0);
    EXPECT_EQ (engine.channels(), 2u);
    EXPECT_EQ (engine.maximumFrames(), 256u);
    std::vector<float> block (2 * 256, 0.1f);
    EXPECT_NO_THROW (engine.process (block.data(), 256));
}

TEST (LimiterEnginePrepare, KeepsParametersAndClearsDetectorsAndMeters)
{
    auto engine = processorEngine (44100, 1, 4096);
    engine.setParameter (LimiterEngine::release, 1);
    engine.setParameter (LimiterEngine::threshold, -1000);
    auto block = loudNoise (4096, 1, 2.0f);
    engine.process (block.data(), 4096);
    // Preconditions: the zeros expected after the second prepare prove something only if the
    // detector and the gain meter have moved first.
    ASSERT_GT (engine.levelEnvelope(), 0.0);
    ASSERT_LT (engine.lowestGain(), 1.0f);

    engine.prepare (48000, 2, 128);
    EXPECT_EQ (engine.getParameter (LimiterEngine::threshold), -1000);
    EXPECT_EQ (engine.getParameter (LimiterEngine::release), 1);
    EXPECT_EQ (engine.levelEnvelope(), 0.0);
    EXPECT_EQ (engine.reconEnvelope(), 0.0);
    EXPECT_EQ (engine.lowestGain(), 1.0f);
    EXPECT_EQ (engine.inputPeak (0), 0.0f);
    EXPECT_EQ (engine.outputPeak (0), 0.0f);
}

// ---- coefficients ----

// The detectors' rise per sample, written with expm1 to avoid the cancellation of 1 - 10^-x.
double riseClosedForm (double releaseExponent, double fs)
{
    // For release 1 at 44100 Hz the exponent is 0.00482143, so x = 301.0301 / (1.0339 * 22050) =
    // 0.0132, and the rise is 0.02995 * 0.025 = 7.49e-4, the figure ShortestRelease expects.
    const double x = 301.0301 / (std::pow (10.0, 3 * releaseExponent) * 0.5 * fs);
    return -std::expm1 (-x * std::log (10.0)) * 0.025;
}

TEST (LimiterEngineCoefficients, DefaultsAt44100)
{
    LimiterEngine engine;
    engine.prepare (44100, 2, 64);
    const auto& c = engine.coefficients();
    EXPECT_NEAR (c.levelRise, riseClosedForm (100 * 0.00482143, 44100), 1e-9 * c.levelRise);
    // The reconstruction detector uses four times the release setting, 400 for the default 100.
    // Its rise is so small that the cancellation in 1 - 10^-x costs digits, hence a looser
    // tolerance than for levelRise.
    EXPECT_NEAR (c.reconRise, riseClosedForm (400 * 0.00482143, 44100), 1e-6 * c.reconRise);
    EXPECT_NEAR (c.levelRise, 2.81e-5, 0.01e-5);
    EXPECT_NEAR (c.reconRise, 1.29e-9, 0.01e-9);

    EXPECT_DOUBLE_EQ (c.gain0, 1.0);
    EXPECT_DOUBLE_EQ (c.gain1, 1.0);
    // All of these follow from the default threshold of -2 dB: the limit at twice that, the knee
    // centre at three times, the knee edges 5 dB to either side, and half the make-up of 0 - (-2)
    // = 2 dB.
    EXPECT_DOUBLE_EQ (c.limitThreshold, dbToGain (-4));
    EXPECT_DOUBLE_EQ (c.kneeCentre, dbToGain (-6));
    EXPECT_DOUBLE_EQ (c.limitScale, std::pow (dbToGain (-4), 0.98));
    EXPECT_DOUBLE_EQ (c.kneeLow, dbToGain (-11));
    EXPECT_DOUBLE_EQ (c.kneeHigh, dbToGain (-1));
    EXPECT_DOUBLE_EQ (c.halfMakeup, dbToGain (1));
    EXPECT_EQ (c.ceiling, 1.0f);
}

TEST (LimiterEngineCoefficients, ShortestRelease)
{
    LimiterEngine engine;
    engine.setParameter (LimiterEngine::release, 1);
    engine.prepare (44100, 1, 64);
    EXPECT_NEAR (engine.coefficients().levelRise, riseClosedForm (0.00482143, 44100), 1e-9 * 7.49e-4);
    EXPECT_NEAR (engine.coefficients().levelRise, 7.49e-4, 0.01e-4);
}

TEST (LimiterEngineCoefficients, FollowEveryParameterAndTheRate)
{
    LimiterEngine engine;
    // Set before prepare here, which must use them as well. With t = -12.34 dB the limit lies at
    // -24.68 dB, the knee runs from -42.02 to -32.02 dB, and half the make-up is (-0.5 + 12.34) /
    // 2 = 5.92 dB.
    engine.setParameter (LimiterEngine::threshold, -1234);
    engine.setParameter (LimiterEngine::release, 500);
    engine.setParameter (LimiterEngine::channel0Gain, -300);
    engine.setParameter (LimiterEngine::channel1Gain, -650);
    engine.setParameter (LimiterEngine::outputCeiling, -50);
    engine.prepare (96000, 2, 64);
    const auto& c = engine.coefficients();
    const double t = -12.34, ceiling = -0.5;
    EXPECT_DOUBLE_EQ (c.gain0, dbToGain (-3));
    EXPECT_DOUBLE_EQ (c.gain1, dbToGain (-6.5));
    EXPECT_DOUBLE_EQ (c.limitThreshold, dbToGain (2 * t));
    EXPECT_DOUBLE_EQ (c.kneeCentre, dbToGain (3 * t));
    EXPECT_DOUBLE_EQ (c.limitScale, std::pow (dbToGain (2 * t), 0.98));
    EXPECT_DOUBLE_EQ (c.kneeLow, dbToGain (3 * t - 5));
    EXPECT_DOUBLE_EQ (c.kneeHigh, dbToGain (3 * t + 5));
    EXPECT_DOUBLE_EQ (c.halfMakeup, dbToGain ((ceiling - t) / 2));
    EXPECT_EQ (c.ceiling, static_cast<float> (dbToGain (ceiling)));
    // The rise before scaling is about 8.5e-10. Taken as a difference from 1 it keeps a relative
    // error near 1e-7, which the tolerance of 1e-6 allows for.
    EXPECT_NEAR (c.levelRise, riseClosedForm (500 * 0.00482143, 96000), 1e-6 * c.levelRise);
    // 1 - 10^-x in double loses everything below 1e-16: this reconRise is about 4e-33 and comes out 0.
    EXPECT_NEAR (c.reconRise, riseClosedForm (2000 * 0.00482143, 96000), 1e-17);
    // Larger release settings rise more slowly.
    EXPECT_LT (c.reconRise, c.levelRise);
}

TEST (LimiterEngineCoefficients, ResetBeforePrepareUses44100)
{
    LimiterEngine engine;
    EXPECT_EQ (engine.sampleRate(), 44100.0);
    // Reset works out the coefficients too, so it must cope with an engine that has never been
    // prepared and fall back on the initial rate.
    engine.reset();
    EXPECT_NEAR (engine.coefficients().levelRise, riseClosedForm (100 * 0.00482143, 44100), 1e-9 * 2.81e-5);
    EXPECT_EQ (engine.lowestGain(), 1.0f);
}

// ---- process: checks ----

TEST (LimiterEngineProcess, ChecksInOrder)
{
    LimiterEngine unprepared;
    // A null pointer with zero frames is accepted once the engine is prepared, so the error here
    // comes from the preparation check alone.
    EXPECT_TRUE (throwsExactly<std::logic_error> ([&] { unprepared.process (nullptr, 0); }, "prepare must be called"));

    auto engine = processorEngine (48000, 2, 64);
    EXPECT_NO_THROW (engine.process (nullptr, 0));
    EXPECT_TRUE (throwsExactly<std::invalid_argument> ([&] { engine.process (nullptr, 1); }, "null audio"));
    // 65 frames are also over the capacity of 64; the null pointer is reported first.
    EXPECT_TRUE (throwsExactly<std::invalid_argument> ([&] { engine.process (nullptr, 65); }, "null audio"));

    std::vector<float> block (2 * 65, 0.1f);
    // Lies in frame 65, so the capacity check has to reject the block before the samples are
    // scanned.
    block.back() = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE (throwsExactly<std::length_error> ([&] { engine.process (block.data(), 65); },
                                                   "audio block exceeds prepared capacity"));
    // Index 127 is the last sample of a 64-frame stereo block. The NaN at index 129 is now out of
    // range, so only this infinity can cause the refusal, and the scan must reach the very end.
    block[2 * 64 - 1] = std::numeric_limits<float>::infinity();
    EXPECT_TRUE (
        throwsExactly<std::invalid_argument> ([&] { engine.process (block.data(), 64); }, "finite audio required"));
}

TEST (LimiterEngineProcess, BlockOfMaximumFramesIsProcessedOneMoreRefused)
{
    auto engine = processorEngine (48000, 2, 100);
    // Capacity is counted in frames: 100 stereo frames are 200 samples.
    std::vector<float> block (2 * 101, 0.5f);
    EXPECT_NO_THROW (engine.process (block.data(), 100));
    EXPECT_TRUE (throwsExactly<std::length_error> ([&] { engine.process (block.data(), 101); },
                                                   "audio block exceeds prepared capacity"));
}

TEST (LimiterEngineProcess, RefusedBlockIsUntouchedAndNoDetectorMoves)
{
    for (std::int32_t reconstruction : { 0, 1 })
    {
        LimiterEngine engine;
        engine.prepare (44100, 1, 512);
        engine.setParameter (LimiterEngine::reconstruction, reconstruction);
        engine.setParameter (LimiterEngine::release, 1);
        auto loud = loudNoise (512, 3, 3.0f);
        engine.process (loud.data(), 512);
        const double level = engine.levelEnvelope(), recon = engine.reconEnvelope();
        const float lowest = engine.lowestGain(), inPeak = engine.inputPeak (0), outPeak = engine.outputPeak (0);
        ASSERT_GT (level, 0.0);

        // Out-of-date coefficients would clear the detectors, but the checks come first.
        engine.setParameter (LimiterEngine::threshold, -600);
        auto refused = loudNoise (512, 4, 5.0f);
        // Placed last, so an engine that checked and processed sample by sample would already have
        // changed the 511 before it.
        refused.back() = std::numeric_limits<float>::quiet_NaN();
        const auto original = refused;
        EXPECT_TRUE (throwsExactly<std::invalid_argument> ([&] { engine.process (refused.data(), 512); },
                                                           "finite audio required"));
        EXPECT_TRUE (bitwiseEqual (refused, original));
        EXPECT_EQ (engine.levelEnvelope(), level);
        EXPECT_EQ (engine.reconEnvelope(), recon);
        EXPECT_EQ (engine.lowestGain(), lowest);
        EXPECT_EQ (engine.inputPeak (0), inPeak);
        EXPECT_EQ (engine.outputPeak (0), outPeak);
    }
}

// ---- process: behaviour ----

TEST (LimiterEngineProcess, SilenceStaysSilence)
{
    for (std::uint32_t channels : { 1u, 2u })
    {
        auto engine = processorEngine (44100, channels, 512);
        for (int block = 0; block < 10; ++block)
        {
            engine.beginBlock();
            std::vector<float> silence (512 * channels, 0.0f);
            engine.process (silence.data(), 512);
            EXPECT_TRUE (std::all_of (silence.begin(), silence.end(), [] (float v) { return v == 0.0f; }));
            // The gain meter rests at 1, meaning no reduction; the make-up gain doesn't show in
            // it.
            EXPECT_EQ (engine.lowestGain(), 1.0f);
        }
    }
}

TEST (LimiterEngineProcess, QuietSignalComesOutTwoDecibelsLouder)
{
    for (std::uint32_t channels : { 1u, 2u })
    {
        auto engine = processorEngine (48000, channels, 480);
        // At 0.501 the input stays under the limit of 0.631, so the level stage leaves it alone
        // and only the 2 dB make-up is applied, for a peak of about 0.631.
        const double amplitude = dbToGain (-6);   // below the level stage's -4 dB
        for (int block = 0; block < 20; ++block)
        {
            const auto input = sine (480, channels, amplitude, 997.0 / 48000.0);
            auto output = input;
            engine.process (output.data(), 480);
            for (std::size_t i = 0; i < input.size(); ++i)
                ASSERT_NEAR (output[i], input[i] * dbToGain (2), 1e-6) << "block " << block << " sample " << i;
        }
        // With no beginBlock in the loop, this covers the lowest gain over all 20 blocks.
        EXPECT_EQ (engine.lowestGain(), 1.0f);
    }
}

TEST (LimiterEngineProcess, ChannelGainsApplyPerChannel)
{
    auto engine = processorEngine (48000, 2, 64);
    engine.setParameter (LimiterEngine::channel0Gain, -600);
    engine.setParameter (LimiterEngine::channel1Gain, -1200);
    std::vector<float> block (2 * 64, 0.25f);
    engine.process (block.data(), 64);
    // The channel gain and the 2 dB make-up add up in decibels: 0.25 at -4 dB is about 0.158, and
    // at -10 dB about 0.079.
    EXPECT_NEAR (block[0], 0.25 * dbToGain (-6 + 2), 1e-6);
    EXPECT_NEAR (block[1], 0.25 * dbToGain (-12 + 2), 1e-6);
    // The input meters read after the channel gain but before the make-up, about 0.125 on the left
    // and 0.063 on the right.
    EXPECT_NEAR (engine.inputPeak (0), 0.25 * dbToGain (-6), 1e-7);
    EXPECT_NEAR (engine.inputPeak (1), 0.25 * dbToGain (-12), 1e-7);
}

// A steady level well above the threshold settles on the 50:1 law:
// gain = limitThreshold^0.98 x level^-0.98, then the make-up of (ceiling - threshold) dB.
TEST (LimiterEngineProcess, SteadyLevelFollowsTheGainLaw)
{
    auto engine = processorEngine (44100, 1, 4410);
    engine.setParameter (LimiterEngine::threshold, -1000);
    engine.setParameter (LimiterEngine::release, 1);
    const double level = 0.5;
    std::vector<float> block (4410);
    for (int i = 0; i < 10; ++i)   // 1 s: the detector is within 1e-9 of the level
    {
        std::fill (block.begin(), block.end(), static_cast<float> (level));
        // Clears the gain meter each time, so that at the end it describes only the last, settled
        // block.
        engine.beginBlock();
        engine.process (block.data(), 4410);
    }
    // The limit is -20 dB, or 0.1, so the gain is (0.1 / 0.5)^0.98 = 0.2065. With 10 dB of make-up
    // the output settles at 0.5 * 0.2065 * 3.162 = 0.327.
    const double gain = std::pow (dbToGain (-20), 0.98) * std::pow (level, -0.98);
    EXPECT_NEAR (engine.lowestGain(), gain, 1e-5);
    EXPECT_NEAR (block.back(), level * gain * dbToGain (10), 1e-5);
    EXPECT_NEAR (engine.levelEnvelope(), level, 1e-6);
}

// The ceiling is in hundredths of a decibel; the other columns pick the optional stages and the
// channel count.
struct CeilingRow
{
    std::int32_t ceiling;
    std::int32_t reconstruction;
    std::int32_t ditherOff;
    std::uint32_t channels;
};

TEST (LimiterEngineProcess, LoudRandomInputNeverExceedsTheCeiling)
{
    // The reconstruction and dither rows matter because both stages change samples, yet the
    // ceiling must still hold at the output.
    const CeilingRow rows[] = {
        { 0, 0, 1, 2 }, { 0, 0, 1, 1 },    { -100, 0, 1, 2 }, { -3000, 0, 1, 2 },
        { 0, 1, 1, 2 }, { -300, 1, 1, 1 }, { 0, 0, 0, 2 },    { 0, 1, 0, 2 },
    };
    for (const auto& row : rows)
    {
        LimiterEngine engine;
        engine.prepare (48000, row.channels, 1000);
        engine.setParameter (LimiterEngine::outputCeiling, row.ceiling);
        engine.setParameter (LimiterEngine::reconstruction, row.reconstruction);
        engine.setParameter (LimiterEngine::ditherOff, row.ditherOff);
        // Rounded to single precision just as the coefficient tests expect of the engine, so the
        // comparison below needs no tolerance. A setting of -300 gives about 0.708.
        const float ceiling = static_cast<float> (dbToGain (row.ceiling / 100.0));
        for (unsigned block = 0; block < 20; ++block)
        {
            // Moderate and very loud blocks alternate on one engine, so each loud one arrives
            // while the detectors still reflect quieter input.
            auto samples = loudNoise (1000 * row.channels, block, block % 2 ? 20.0f : 1.5f);
            engine.process (samples.data(), 1000);
            // Ordered by magnitude but returned with its sign, hence the second fabs in the
            // assertion.
            const float worst = *std::max_element (samples.begin(), samples.end(),
                                                   [] (float a, float b) { return std::fabs (a) < std::fabs (b); });
            ASSERT_LE (std::fabs (worst), ceiling) << "ceiling " << row.ceiling << " recon " << row.reconstruction
                                                   << " dither off " << row.ditherOff << " block " << block;
        }
        EXPECT_LT (engine.lowestGain(), 1.0f);
    }
}

TEST (LimiterEngineProcess, CeilingReductionShowsInLowestGain)
{
    auto engine = processorEngine (44100, 2, 16);
    engine.setParameter (LimiterEngine::threshold, 0);   // no make-up, level stage from 0 dB
    std::vector<float> block (2 * 16, 0.0f);
    // Interleaved stereo puts frame 5 at 2 * 5 = 10 for the left and 11 for the right.
    block[10] = 2.0f;    // frame 5, left
    block[11] = -4.0f;   // frame 5, right
    engine.process (block.data(), 16);
    // Both channels end at full scale, so each is brought to the ceiling by itself; a shared gain
    // of 0.25 would have left 0.5 here.
    EXPECT_EQ (block[10], 1.0f);
    EXPECT_EQ (block[11], -1.0f);
    // The meter keeps the stronger of the two reductions: 1 / 4 on the right against 1 / 2 on the
    // left.
    EXPECT_FLOAT_EQ (engine.lowestGain(), 0.25f);
    EXPECT_FLOAT_EQ (engine.inputPeak (1), 4.0f);
    EXPECT_EQ (engine.outputPeak (0), 1.0f);
    engine.beginBlock();
    EXPECT_EQ (engine.lowestGain(), 1.0f);
    EXPECT_EQ (engine.inputPeak (1), 0.0f);
    EXPECT_EQ (engine.outputPeak (0), 0.0f);
}

TEST (LimiterEngineProcess, MetersAccumulateUntilBeginBlock)
{
    auto engine = processorEngine (44100, 1, 8);
    const std::vector<float> loud (8, 0.5f), quiet (8, 0.25f);
    auto block = loud;
    engine.process (block.data(), 8);
    block = quiet;
    engine.process (block.data(), 8);
    // The quieter second block must not lower the peak of 0.5 left by the first, as beginBlock
    // hasn't been called between them.
    EXPECT_EQ (engine.inputPeak (0), 0.5f);
    EXPECT_NEAR (engine.outputPeak (0), 0.5 * dbToGain (2), 1e-6);
    engine.beginBlock();
    block = quiet;
    engine.process (block.data(), 8);
    EXPECT_EQ (engine.inputPeak (0), 0.25f);
    EXPECT_NEAR (engine.outputPeak (0), 0.25 * dbToGain (2), 1e-6);
}

// With reconstruction on the block keeps its length: F frames in, F frames out, delayed by
// the two resamplers' kernels (58 samples at 44.1 kHz) and within the round trip's error.
TEST (LimiterEngineProcess, ReconstructionKeepsTheFrameCount)
{
    const std::size_t delay = 58, length = 4000;
    for (std::uint32_t channels : { 1u, 2u })
    {
        LimiterEngine engine;
        engine.prepare (44100, channels, 300);
        engine.setParameter (LimiterEngine::reconstruction, 1);
        const auto input = sine (length, channels, dbToGain (-12), 1000.0 / 44100.0);
        auto output = input;
        std::size_t done = 0;
        for (std::size_t block : { 1u, 2u, 7u, 300u, 64u, 299u })
            for (; done + block <= length && done < length - 300; done += block)
                engine.process (output.data() + done * channels, block);
        // The loop ends with done at 3700 or more, so at most 300 frames remain, which is exactly
        // the prepared capacity.
        engine.process (output.data() + done * channels, length - done);
        double worst = 0;
        // Skips the first 358 frames, where the resamplers are still filling. From there output
        // frame f matches input frame f - 58, raised by the 2 dB make-up.
        for (std::size_t f = delay + 300; f < length; ++f)
            for (std::uint32_t ch = 0; ch < channels; ++ch)
                worst = std::max (worst,
                                  std::fabs (output[f * channels + ch]
                                             - input[(f - delay) * channels + ch] * dbToGain (2)));
        EXPECT_LT (worst, 3e-3) << channels;
        // At -12 dB the signal stays well below the limit, so neither detector should have asked
        // for any reduction.
        EXPECT_EQ (engine.lowestGain(), 1.0f);
    }
}

TEST (LimiterEngineProcess, ReconstructionDetectorsAndMeterRespondToLoudInput)
{
    LimiterEngine engine;
    engine.prepare (44100, 2, 1024);
    engine.setParameter (LimiterEngine::reconstruction, 1);
    // The smallest release setting gives the fastest rise, so a single block of 1024 frames is
    // enough to move both detectors.
    engine.setParameter (LimiterEngine::release, 1);
    auto block = loudNoise (2 * 1024, 9, 4.0f);
    engine.process (block.data(), 1024);
    EXPECT_LT (engine.lowestGain(), 1.0f);
    EXPECT_GT (engine.reconEnvelope(), 0.0);
    EXPECT_GT (engine.levelEnvelope(), 0.0);
}

TEST (LimiterEngineProcess, ThresholdChangeResetsTheDetectors)
{
    auto engine = processorEngine (44100, 2, 512);
    engine.setParameter (LimiterEngine::release, 1);
    auto loud = loudNoise (2 * 512, 5, 4.0f);
    engine.process (loud.data(), 512);
    ASSERT_GT (engine.levelEnvelope(), 0.1);

    std::vector<float> silence (2 * 512, 0.0f);
    // One silent frame lets the detector begin to fall, and the check after it shows that silence
    // alone can't explain the zero expected later.
    engine.process (silence.data(), 1);
    EXPECT_GT (engine.levelEnvelope(), 0.1);   // without a change the detector only falls slowly

    engine.setParameter (LimiterEngine::threshold, -300);
    EXPECT_GT (engine.levelEnvelope(), 0.1);   // takes effect at the next block
    // This call finds the coefficients out of date, works them out again and clears both detectors
    // before the frame is handled. The frame is silent, so they are still exactly zero afterwards.
    engine.process (silence.data(), 1);
    EXPECT_EQ (engine.levelEnvelope(), 0.0);
    EXPECT_EQ (engine.reconEnvelope(), 0.0);

    // The ceiling still holds on the first loud block after the change.
    engine.beginBlock();
    // Peaks near 8 meet a detector that has just been cleared, so it can't yet have built up the
    // needed reduction; the default ceiling of 0 dB must hold them to 1.
    auto again = loudNoise (2 * 512, 6, 8.0f);
    engine.process (again.data(), 512);
    for (float v : again)
        ASSERT_LE (std::fabs (v), 1.0f);
}

TEST (LimiterEngineProcess, ResetClearsDetectorsAndMetersKeepsParameters)
{
    auto engine = processorEngine (44100, 1, 512);
    auto loud = loudNoise (512, 7, 4.0f);
    engine.process (loud.data(), 512);
    // Makes sure there is something for reset to clear.
    ASSERT_GT (engine.levelEnvelope(), 0.0);
    engine.reset();
    EXPECT_EQ (engine.levelEnvelope(), 0.0);
    EXPECT_EQ (engine.lowestGain(), 1.0f);
    EXPECT_EQ (engine.inputPeak (0), 0.0f);
    EXPECT_EQ (engine.outputPeak (0), 0.0f);
    EXPECT_EQ (engine.getParameter (LimiterEngine::ditherOff), 1);
}

TEST (LimiterEngineProcess, DitherIsRepeatableAfterPrepareAndSharedByChannels)
{
    const std::size_t frames = 256;
    auto run = [&] (std::uint32_t channels, const std::vector<float>& input)
    {
        LimiterEngine engine;
        engine.prepare (44100, channels, frames);
        engine.setParameter (LimiterEngine::ditherOff, 0);
        auto block = input;
        engine.process (block.data(), frames);
        // Starts the dither sequence again. Parameters survive prepare, so dither stays on without
        // being set a second time.
        engine.prepare (44100, channels, frames);
        auto again = input;
        engine.process (again.data(), frames);
        EXPECT_TRUE (bitwiseEqual (block, again)) << channels;
        return block;
    };
    const auto mono = run (1, std::vector<float> (frames, 0.0f));
    const auto stereo = run (2, std::vector<float> (2 * frames, 0.0f));
    // Without this check an engine that added no dither at all would pass, since every block would
    // be equal and silent.
    EXPECT_TRUE (std::any_of (mono.begin(), mono.end(), [] (float v) { return v != 0.0f; }));
    for (std::size_t f = 0; f < frames; ++f)
    {
        // One dither value is drawn per frame and given to both channels, so each side of the
        // stereo run must repeat the mono run exactly.
        ASSERT_EQ (stereo[2 * f], mono[f]);
        ASSERT_EQ (stereo[2 * f + 1], mono[f]);
    }
}
}   // namespace
