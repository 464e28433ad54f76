// A preset on the command line renders exactly what its values given one by one render, --set
// after it wins, and an album hands the preset to every file it renders.
#include "tests/support/TestNames.h"
#include "tests/tools/RenderProcess.h"
#include "tests/tools/TemporaryFolder.h"
#include "tests/tools/TestAudioFiles.h"

#include <gtest/gtest.h>

namespace
{
// One table row: two argument lists, both without file names, that must lead to byte-identical
// output files. The product is part of the arguments, so both lists of a row have to name the same
// one.
struct SameRender
{
    const char* name;
    std::vector<std::string> withPreset;
    std::vector<std::string> withValues;
};

// The first row writes the preset name as "warm BUS" and the second as "Warm Bus", so names must
// match whatever their case. The first row also fixes the preset's heat at 0.45; the second passes
// only if the later heat=0.2 replaces it.
const SameRender sameRenders[] = {
    { "single section", { "--preset", "warm BUS" }, { "--set", "heat=0.45" } },
    { "set after the preset", { "--preset", "Warm Bus", "--set", "heat=0.2" }, { "--set", "heat=0.2" } },
    { "full chain with limiter",
      { "--product", "master", "--preset", "Loud Master" },
      { "--product", "master",
        "--set",     "in=3",
        "--set",     "weight=0.2",
        "--set",     "ignite=0.4",
        "--set",     "heat=0.45",
        "--set",     "air=0.25",
        "--set",     "punch=0.2",
        "--set",     "limiter_enabled=1",
        "--set",     "limiter_threshold=-1",
        "--set",     "limiter_release=60" } },
    { "full chain, switches off",
      { "--product", "master", "--preset", "Tape Only" },
      { "--product", "master", "--set", "body_enabled=0", "--set", "density_enabled=0", "--set", "sheen_enabled=0",
        "--set", "attack_enabled=0", "--set", "heat=0.5", "--set", "out=-2.3" } },
};

// GoogleTest finds this overload through the row's type and prints the name when a row fails,
// instead of the raw bytes of the struct.
void PrintTo (const SameRender& row, std::ostream* out)
{
    *out << row.name;
}

class RenderPresets : public testing::TestWithParam<SameRender>
{
};

// Takes the arguments by value, so the table row stays as it is while the copy grows. The input
// has to come before the output.
std::vector<std::string> withFiles (std::vector<std::string> arguments, const std::string& input,
                                    const std::string& output)
{
    arguments.insert (arguments.end(), { input, output });
    return arguments;
}

// Both renders read the same input file and differ only in their arguments and output name, so a
// difference in the results can only come from the settings.
TEST_P (RenderPresets, RenderTheSameAsTheirValues)
{
    TemporaryFolder folder;
    writeAudioFile (folder.file ("in.wav"), sineWave (2, 9600, 220.0, 48000.0, 0.7f), 48000.0, 24);

    // These have to be ASSERTs: if both renders failed without writing a file, both blocks below
    // would stay empty and compare equal.
    ASSERT_EQ (runRenderProgram (withFiles (GetParam().withPreset, folder.path ("in.wav"), folder.path ("preset.wav")))
                   .exitCode,
               0);
    ASSERT_EQ (runRenderProgram (withFiles (GetParam().withValues, folder.path ("in.wav"), folder.path ("values.wav")))
                   .exitCode,
               0);

    juce::MemoryBlock preset, values;
    folder.file ("preset.wav").loadFileAsData (preset);
    folder.file ("values.wav").loadFileAsData (values);
    // Compares the whole files, headers included, so sample rate, bit depth and length must agree
    // as well as the samples.
    EXPECT_TRUE (preset == values);
}

INSTANTIATE_TEST_SUITE_P (Table, RenderPresets, testing::ValuesIn (sameRenders),
                          [] (const auto& info) { return testNameOf (info.param.name); });

TEST (RenderPresetList, NamesEachPresetOfTheProductWithItsPurpose)
{
    const auto result = runRenderProgram ({ "--product", "master", "--list-presets" });
    EXPECT_EQ (result.exitCode, 0);
    EXPECT_NE (result.standardOutput.find ("Safety Limiter     no colour"), std::string::npos) << result.standardOutput;
    // The listing must be limited to the chosen product: a preset of another product may not
    // appear anywhere in it.
    EXPECT_EQ (result.standardOutput.find ("Warm Bus"), std::string::npos) << "a Tape preset listed for the master";
}

TEST (RenderPresetList, VerboseGivesEveryParameterEachPresetSets)
{
    const auto result = runRenderProgram ({ "--product", "tape", "--list-presets", "--verbose" });
    EXPECT_EQ (result.exitCode, 0);
    EXPECT_NE (result.standardOutput.find ("Hot Tape "), std::string::npos) << result.standardOutput;
    // The match runs from the end of the purpose to the line break after the last value, so an
    // additional parameter, another order or another indent fails.
    EXPECT_NE (result.standardOutput.find ("for parallel busses and effects\n    heat=1 tape_enabled=1\n"),
               std::string::npos)
        << result.standardOutput;
}

TEST (RenderPresetAlbum, EveryFileGetsThePreset)
{
    TemporaryFolder folder;
    writeAudioFile (folder.file ("in.wav"), sineWave (2, 9600, 220.0, 48000.0, 0.7f), 48000.0, 24);

    // With --out-dir the output keeps the input's name, so the result is album/in.wav. The test
    // does not create the album folder; the program has to.
    ASSERT_EQ (runRenderProgram ({ "--preset", "Hot Tape", folder.path ("in.wav"), "--out-dir", folder.path ("album"),
                                   "--jobs", "1" })
                   .exitCode,
               0);
    // Sets heat alone, although the verbose listing shows that Hot Tape sets tape_enabled=1 too.
    // The two files can only match if a render without that setting sounds the same, as it does
    // with the section on by default.
    ASSERT_EQ (runRenderProgram ({ "--set", "heat=1", folder.path ("in.wav"), folder.path ("single.wav") }).exitCode,
               0);

    juce::MemoryBlock album, single;
    folder.file ("album/in.wav").loadFileAsData (album);
    folder.file ("single.wav").loadFileAsData (single);
    EXPECT_TRUE (album == single);
}
}   // namespace
