/*
 * Checks what the render program tells its user besides writing the output: levels and sample
 * counts on standard output, and a warning on standard error when a stage that is switched on
 * cannot run. Each test writes an input into its own folder, runs the program on it and compares
 * the text.
 */
#include "tests/tools/HandMadeAudioFiles.h"
#include "tests/tools/RenderProcess.h"
#include "tests/tools/TemporaryFolder.h"
#include "tests/tools/TestAudioFiles.h"

#include <gtest/gtest.h>

namespace
{
// Bit patterns of 32-bit floats, kept as integers so that they reach the file unchanged, without
// passing through float arithmetic.
constexpr std::uint32_t quietNaN = 0x7fc00000;
constexpr std::uint32_t positiveInfinity = 0x7f800000;
constexpr std::uint32_t negativeInfinity = 0xff800000;

// A NaN would make the sums NaN and the levels unreadable; the finite samples still have theirs.
TEST (RenderReports, NonFiniteInputSamplesAreCountedAndLeftOutOfTheLevels)
{
    TemporaryFolder folder;
    auto made = makeWaveFile ({ 1, 32, true, 4800 });
    for (size_t i = 0; i < 10; ++i)
    {
        // Samples are four bytes wide, so i = 3 puts a NaN in sample 103 and, below, an infinity
        // in sample 203. Even i gives plus and odd i minus infinity, five of each, and the report
        // counts them together.
        made.setLittleEndian (made.dataStart + 4 * (100 + i), quietNaN, 4);
        made.setLittleEndian (made.dataStart + 4 * (200 + i), i % 2 == 0 ? positiveInfinity : negativeInfinity, 4);
    }
    ASSERT_TRUE (folder.file ("in.wav").replaceWithData (made.bytes.data(), made.bytes.size()));

    const auto result = runRenderProgram ({ folder.path ("in.wav"), folder.path ("out.wav") });

    ASSERT_EQ (result.exitCode, 0) << result.standardError;
    // -6.02 dBFS is a peak of 0.5. The RMS is matched only to its first decimal, which leaves the
    // digits after it open.
    EXPECT_NE (result.standardOutput.find ("        peak -6.02 dBFS, RMS -9.0"), std::string::npos)
        << result.standardOutput;
    EXPECT_NE (result.standardOutput.find ("        10 NaN and 10 infinite samples, rendered as silence\n"),
               std::string::npos)
        << result.standardOutput;
    EXPECT_EQ (result.standardOutput.find ("-inf"), std::string::npos) << result.standardOutput;
}

struct StageCase
{
    const char* name;
    double sampleRate;
    std::vector<std::string> settings;
    std::string warning;   // empty: none
};

// The rows change one condition at a time: 384000 Hz still belongs to the limiter's range, and
// above it the warning appears only if the limiter is both part of the product and switched on.
const StageCase stageCases[] = {
    { "limiter_on_above_its_rates",
      768000.0,
      { "--product", "master", "--set", "limiter_enabled=1" },
      "render: warning: the limiter is switched on but did not run: it works at 8000 Hz to 384000 Hz, not at "
      "768000 Hz; the output is not limited\n" },
    { "limiter_on_at_its_highest_rate", 384000.0, { "--product", "master", "--set", "limiter_enabled=1" }, "" },
    { "limiter_off_above_its_rates", 768000.0, { "--product", "master" }, "" },
    { "single_section_above_the_limiters_rates", 768000.0, { "--product", "tape" }, "" },
};

void PrintTo (const StageCase& row, std::ostream* out)
{
    *out << row.name;
}

class SkippedStageWarnings : public testing::TestWithParam<StageCase>
{
};

TEST_P (SkippedStageWarnings, NameTheStageAndWhyOnOneLine)
{
    const auto& row = GetParam();
    TemporaryFolder folder;
    // The file is written at the row's own rate, as that decides whether the limiter can run. 4800
    // samples last only 6.25 ms at 768000 Hz.
    writeAudioFile (folder.file ("in.wav"), sineWave (2, 4800, 1000.0, row.sampleRate, 0.5f), row.sampleRate, 24);

    auto arguments = row.settings;
    arguments.insert (arguments.end(), { folder.path ("in.wav"), folder.path ("out.wav") });
    const auto result = runRenderProgram (arguments);

    // A skipped stage is no failure: the program still exits with 0 and writes its output.
    EXPECT_EQ (result.exitCode, 0);
    // Compares all of standard error, so a row with an empty warning also fails on any other
    // message.
    EXPECT_EQ (result.standardError, row.warning);
    EXPECT_TRUE (folder.file ("out.wav").existsAsFile());
}

// The names are used unchanged as test names, so a row's name may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P (Rates, SkippedStageWarnings, testing::ValuesIn (stageCases),
                          [] (const auto& info) { return std::string (info.param.name); });
}   // namespace
