// Loudness for mastering: the meter against the EBU's own test signals (made here), and the
// renderer bringing a file, the demo and an album to a target, or refusing a target out of reach.
#include "tests/tools/RenderProcess.h"
#include "tests/tools/TemporaryFolder.h"
#include "tests/tools/TestAudioFiles.h"
#include "tools/render/LoudnessMeter.h"
#include "tools/render/LoudnessTarget.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The rate of the signals generated here; measuredFile takes its rate from the file it reads.
constexpr double rate = 48000.0;

// Needs at least one part, and the first one sets the channel count, so the others must have no
// fewer channels. The new buffer starts uninitialised, but the parts fill it exactly from end to
// end.
juce::AudioBuffer<float> concatenated (const std::vector<juce::AudioBuffer<float>>& parts)
{
    int length = 0;
    for (const auto& part : parts)
        length += part.getNumSamples();
    juce::AudioBuffer<float> whole (parts.front().getNumChannels(), length);
    int at = 0;
    for (const auto& part : parts)
    {
        for (int channel = 0; channel < whole.getNumChannels(); ++channel)
            whole.copyFrom (channel, at, part, channel, 0, part.getNumSamples());
        at += part.getNumSamples();
    }
    return whole;
}

// Peak amplitude, not RMS: 0 dBFS is 1.0 and -20 dBFS is 0.1.
float amplitudeOf (double dbfs)
{
    return (float) std::pow (10.0, dbfs / 20.0);
}

// Two equal channels matter for the expected figures: a sine's mean power is 3 dB below its peak,
// and summing two channels adds the 3 dB back. So a 1 kHz stereo sine peaking at -23 dBFS reads
// about -23 LUFS.
juce::AudioBuffer<float> sineAt (double dbfs, double seconds, double frequency = 1000.0)
{
    return sineWave (2, (int) (seconds * rate), frequency, rate, amplitudeOf (dbfs));
}

LoudnessMeter measured (const juce::AudioBuffer<float>& signal)
{
    LoudnessMeter meter (signal.getNumChannels(), rate);
    meter.measure (signal, 0, signal.getNumSamples());
    return meter;
}

// EBU Tech 3341 and 3342 cases, made here: the expected figure and the standard's tolerance.
struct MeterCase
{
    // Becomes part of the test's name, so letters, digits and underscores only.
    const char* name;
    // A function rather than a buffer, so the audio is made when the case runs and not while the
    // table is initialised.
    std::function<juce::AudioBuffer<float>()> signal;
    // This pointer type selects the overload without arguments; the one taking a list of meters,
    // used for albums below, does not match it.
    double (LoudnessMeter::*figure)() const;
    double expected, tolerance;
};

const MeterCase meterCases[] {
    { "sine_at_minus_23_dBFS_reads_minus_23_LUFS", [] { return sineAt (-23.0, 20.0); }, &LoudnessMeter::integratedLufs,
      -23.0, 0.1 },
    { "sine_at_minus_33_dBFS_reads_minus_33_LUFS", [] { return sineAt (-33.0, 20.0); }, &LoudnessMeter::integratedLufs,
      -33.0, 0.1 },
    { "gated_silence_is_left_out",
      [] {
          // Ungated, the mean power would read about -24.2 LUFS, outside the tolerance. The
          // relative gate lies 10 LU below that, near -34.2, so the -36 dBFS ends are dropped and
          // -23 remains.
          return concatenated ({ sineAt (-36.0, 10.0), sineAt (-23.0, 60.0), sineAt (-36.0, 10.0) });
      },
      &LoudnessMeter::integratedLufs, -23.0, 0.1 },
    { "range_of_two_levels_10_dB_apart",
      [] {
          // The range gate sits 20 LU below the mean of about -22.6, so the quieter half still
          // counts and the spread is the full 10 LU.
          return concatenated ({ sineAt (-20.0, 20.0), sineAt (-30.0, 20.0) });
      },
      &LoudnessMeter::rangeLu, 10.0, 1.0 },
    { "range_of_two_levels_5_dB_apart",
      [] {
          // Here the level rises instead of falling; the range must come out positive either way.
          return concatenated ({ sineAt (-20.0, 20.0), sineAt (-15.0, 20.0) });
      },
      &LoudnessMeter::rangeLu, 5.0, 1.0 },
    // A quarter-rate sine sampled 45 degrees off its crests: samples at -3 dBFS, true peak 0 dBTP.
    { "true_peak_between_samples",
      []
      {
          // The samples are +0.707, +0.707, -0.707, -0.707 and so on. A meter that looked at
          // samples alone would read -3 dB, far outside the 0.4 dB tolerance.
          juce::AudioBuffer<float> signal (2, (int) rate);
          for (int i = 0; i < signal.getNumSamples(); ++i)
              for (int channel = 0; channel < 2; ++channel)
                  signal.setSample (channel, i,
                                    (float) std::sin (juce::MathConstants<double>::halfPi * i
                                                      + juce::MathConstants<double>::pi / 4.0));
          return signal;
      },
      &LoudnessMeter::truePeakDecibels, 0.0, 0.4 },
};

class LoudnessMeterCases : public testing::TestWithParam<MeterCase>
{
};

TEST_P (LoudnessMeterCases, ReadsTheStandardsFigure)
{
    const auto& testCase = GetParam();
    const auto meter = measured (testCase.signal());
    EXPECT_NEAR ((meter.*testCase.figure)(), testCase.expected, testCase.tolerance);
}

INSTANTIATE_TEST_SUITE_P (EbuCases, LoudnessMeterCases, testing::ValuesIn (meterCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (LoudnessMeter, AlbumIsOneProgrammeNotTheAverageOfItsTracks)
{
    // Mean power of 0.001 and 0.01 is 0.0055, or -22.6 dB, while averaging the two readings would
    // give -25. The relative gate near -32.6 keeps the quiet track in.
    const auto quiet = measured (sineAt (-30.0, 20.0)), loud = measured (sineAt (-20.0, 20.0));
    // Equal durations: the louder track dominates the energy average, within the relative gate.
    EXPECT_NEAR (LoudnessMeter::integratedLufs ({ &quiet, &loud }), -22.6, 0.1);
    // The album's true peak is the highest of its tracks, not a mix of them; the tiny tolerance
    // only allows for rounding.
    EXPECT_NEAR (LoudnessMeter::truePeakDecibels ({ &quiet, &loud }), loud.truePeakDecibels(), 1.0e-9);
}

// The output a render wrote, measured again here.
LoudnessMeter measuredFile (const juce::File& file)
{
    // Channel count and rate come from the file, so the check does not assume what the renderer
    // chose to write.
    const auto contents = readAudioFile (file);
    LoudnessMeter meter (contents.samples.getNumChannels(), contents.sampleRate);
    meter.measure (contents.samples, 0, contents.samples.getNumSamples());
    return meter;
}

struct TargetCase
{
    const char* name;
    std::vector<std::string> settings;
    // Used twice: passed to the program as the target and compared with the loudness of its
    // output.
    double lufs;
};

const TargetCase reachableTargets[] {
    { "master_streaming", { "--product", "master", "--preset", "Streaming Master" }, -14.0 },
    { "master_loud", { "--product", "master", "--preset", "Loud Master" }, -9.0 },
    { "master_quiet", { "--product", "master" }, -30.0 },
    { "tape_gain_after", { "--product", "tape", "--preset", "Warm Bus" }, -16.0 },
};

class RenderToTarget : public testing::TestWithParam<TargetCase>
{
};

// Each row is rendered from the built-in demo and from a file, and judged by measuring the written
// output rather than by trusting the program's own report.
TEST_P (RenderToTarget, ReachesItWithinATenthOfALuAndKeepsTheCeiling)
{
    const auto& testCase = GetParam();
    TemporaryFolder folder;
    // The level jumps by 18 dB halfway, so the file has both a quiet and a loud passage to bring
    // to one integrated figure.
    writeAudioFile (folder.file ("in.wav"), concatenated ({ sineAt (-30.0, 4.0, 220.0), sineAt (-12.0, 4.0, 330.0) }),
                    rate, 24);

    // The empty string means no input argument at all, which makes the program render its demo.
    for (const auto& input : { std::string(), folder.path ("in.wav") })
    {
        SCOPED_TRACE (input.empty() ? "the demo" : "a file");
        auto arguments = testCase.settings;
        // Both passes share one folder, so out.wav already exists in the second; --force is there
        // for that.
        arguments.insert (arguments.end(), { "--target-lufs", std::to_string (testCase.lufs), "--force" });
        if (! input.empty())
            arguments.push_back (input);
        // The output path must stay last, after the optional input.
        arguments.push_back (folder.path ("out.wav"));

        const auto result = runRenderProgram (arguments);
        // Stops here on failure, since there may be no output to measure.
        ASSERT_EQ (result.exitCode, 0) << result.standardError;
        EXPECT_NE (result.standardOutput.find ("target  "), std::string::npos) << result.standardOutput;

        const auto output = measuredFile (folder.file ("out.wav"));
        EXPECT_NEAR (output.integratedLufs(), testCase.lufs, 0.1);
        // No ceiling is passed, so -1 dBTP is the program's default; 0.05 dB is left for measuring
        // error.
        EXPECT_LE (output.truePeakDecibels(), -1.0 + 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P (Targets, RenderToTarget, testing::ValuesIn (reachableTargets),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (RenderToTarget, OutOfReachIsRefusedWithStatusFourAndNothingWritten)
{
    const std::vector<std::vector<std::string>> outOfReach {
        { "--product", "master", "--target-lufs", "-3" },                                // input gain at its limit
        { "--product", "tape", "--preset", "Hot Tape", "--target-lufs", "-6" },          // peaks above the ceiling
        { "--product", "tape", "--target-lufs", "-14", "--true-peak-ceiling", "-12" },   // a low ceiling
    };
    // A copy, because the output path is appended and the table is const.
    for (auto arguments : outOfReach)
    {
        // A new folder for each run, so the emptiness check below cannot be upset by an earlier
        // one.
        TemporaryFolder folder;
        arguments.push_back (folder.path ("out.wav"));
        const auto result = runRenderProgram (arguments);
        // EXPECT and not ASSERT, so a wrong status still lets the message and the folder be
        // checked.
        EXPECT_EQ (result.exitCode, 4) << result.standardError;
        EXPECT_NE (result.standardError.find ("LUFS"), std::string::npos) << result.standardError;
        EXPECT_TRUE (folder.names().empty()) << "a refused target wrote a file";
    }
}

// With one gain for the album the 10 dB between the tracks must survive, and the tracks together
// must meet the target. Neither track is at -20 itself: levels of about -27.4 and -17.4 LUFS, for
// example, average to it.
TEST (RenderToTarget, AlbumLoudnessKeepsTheTracksRelativeLevels)
{
    TemporaryFolder folder;
    writeAudioFile (folder.file ("quiet.wav"), sineAt (-32.0, 8.0, 440.0), rate, 24);
    writeAudioFile (folder.file ("loud.wav"), sineAt (-22.0, 8.0, 440.0), rate, 24);

    const auto result = runRenderProgram ({ "--product", "tape", "--target-lufs", "-20", "--album-loudness",
                                            folder.path ("quiet.wav"), folder.path ("loud.wav"), "--out-dir",
                                            folder.path ("album"), "--jobs", "1" });
    ASSERT_EQ (result.exitCode, 0) << result.standardError;
    EXPECT_NE (result.standardOutput.find ("for the album"), std::string::npos) << result.standardOutput;

    const auto quiet = measuredFile (folder.file ("album/quiet.wav")),
               loud = measuredFile (folder.file ("album/loud.wav"));
    // Would be near 0 if each track had been brought to the target on its own.
    EXPECT_NEAR (loud.integratedLufs() - quiet.integratedLufs(), 10.0, 0.1);
    EXPECT_NEAR (LoudnessMeter::integratedLufs ({ &quiet, &loud }), -20.0, 0.1);
}

// The same two inputs without --album-loudness: each gets its own gain, so the 10 dB between them
// disappears.
TEST (RenderToTarget, EachAlbumFileReachesTheTargetByDefault)
{
    TemporaryFolder folder;
    writeAudioFile (folder.file ("quiet.wav"), sineAt (-32.0, 8.0, 440.0), rate, 24);
    writeAudioFile (folder.file ("loud.wav"), sineAt (-22.0, 8.0, 440.0), rate, 24);

    const auto result = runRenderProgram ({ "--product", "tape", "--target-lufs", "-20", folder.path ("quiet.wav"),
                                            folder.path ("loud.wav"), "--out-dir", folder.path ("album"), "--jobs",
                                            "1" });
    ASSERT_EQ (result.exitCode, 0) << result.standardError;
    EXPECT_NEAR (measuredFile (folder.file ("album/quiet.wav")).integratedLufs(), -20.0, 0.1);
    EXPECT_NEAR (measuredFile (folder.file ("album/loud.wav")).integratedLufs(), -20.0, 0.1);
    // The album summary is expected even when the tracks are treated separately; the spacing is
    // part of the text looked for.
    EXPECT_NE (result.standardOutput.find ("album   in:  loudness"), std::string::npos) << result.standardOutput;
}
}   // namespace
