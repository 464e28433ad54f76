/*
 * Renders real files and reads the results back to check what the program wrote. A table of round
 * trips covers the formats, channel counts, depths and rates: each row writes a sine, renders it
 * and compares the properties of the output with those of the input. Two further tests cover the
 * demo signal, rendered when only an output is named, and the replacement of an existing output.
 */
#include "tests/tools/RenderProcess.h"
#include "tests/tools/TemporaryFolder.h"
#include "tests/tools/TestAudioFiles.h"

#include <gtest/gtest.h>

namespace
{
struct RoundTrip
{
    const char* name;
    const char* inputName;
    int numChannels;
    int bitsPerSample;
    double sampleRate;
    const char* outputName;
    // Placed ahead of the input and output paths on the command line.
    std::vector<std::string> options;
    // Differs from bitsPerSample only in the rows that pass --bits; without that option the output
    // keeps the depth of the input.
    int expectedBits;
    std::string expectedFormat;
};

// The extension of the output name selects the format, as the row from in.wav to out.flac shows.
const RoundTrip roundTrips[] = {
    { "wav_mono_16", "in.wav", 1, 16, 44100.0, "out.wav", {}, 16, "WAV file" },
    { "wav_stereo_24", "in.wav", 2, 24, 48000.0, "out.wav", {}, 24, "WAV file" },
    { "wav_stereo_32_float", "in.wav", 2, 32, 96000.0, "out.wav", {}, 32, "WAV file" },
    { "aiff_mono_24", "in.aif", 1, 24, 48000.0, "out.aif", {}, 24, "AIFF file" },
    { "aiff_stereo_16", "in.aiff", 2, 16, 44100.0, "out.aiff", {}, 16, "AIFF file" },
    { "flac_mono_16", "in.flac", 1, 16, 48000.0, "out.flac", {}, 16, "FLAC file" },
    { "flac_stereo_24", "in.flac", 2, 24, 44100.0, "out.flac", {}, 24, "FLAC file" },
    { "wav_to_flac_keeps_depth", "in.wav", 2, 16, 48000.0, "out.flac", {}, 16, "FLAC file" },
    { "bits_option_reduces_depth", "in.wav", 2, 24, 48000.0, "out.wav", { "--bits", "16" }, 16, "WAV file" },
    { "bits_option_on_full_chain",
      "in.flac",
      1,
      24,
      48000.0,
      "out.wav",
      { "--product", "master", "--bits", "32" },
      32,
      "WAV file" },
};

void PrintTo (const RoundTrip& row, std::ostream* out)
{
    *out << row.name;
}

class RenderRoundTrips : public testing::TestWithParam<RoundTrip>
{
};

// A length that is no whole number of blocks, so the last block is a short one.
constexpr int inputLength = 4801;

TEST_P (RenderRoundTrips, KeepRateChannelsLengthAndDepth)
{
    const auto& row = GetParam();
    TemporaryFolder folder;
    writeAudioFile (folder.file (row.inputName), sineWave (row.numChannels, inputLength, 440.0, row.sampleRate, 0.25f),
                    row.sampleRate, row.bitsPerSample);

    auto arguments = row.options;
    arguments.push_back (folder.path (row.inputName));
    arguments.push_back (folder.path (row.outputName));
    const auto result = runRenderProgram (arguments);

    ASSERT_EQ (result.exitCode, 0) << result.standardError;
    EXPECT_EQ (result.standardError, "");
    const auto output = readAudioFile (folder.file (row.outputName));
    EXPECT_EQ (output.formatName, row.expectedFormat);
    EXPECT_EQ (output.sampleRate, row.sampleRate);
    EXPECT_EQ (output.samples.getNumChannels(), row.numChannels);
    // No padding may remain from the short last block. If blocks held 512 samples, for example,
    // nine would cover 4608 and the tenth only 193, and rounding up would give 5120.
    EXPECT_EQ (output.samples.getNumSamples(), inputLength);
    EXPECT_EQ (output.bitsPerSample, row.expectedBits);
    // Exactly the input and the output: a temporary file left behind would add a third name.
    EXPECT_EQ (folder.names(), (std::set<std::string> { row.inputName, row.outputName }));
}

INSTANTIATE_TEST_SUITE_P (Formats, RenderRoundTrips, testing::ValuesIn (roundTrips),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (RenderDemo, RendersTheBuiltInSignalIntoANewFolderAndPrintsLevels)
{
    TemporaryFolder folder;
    // The one path is the output, so no input is read. Its folder "out" does not exist yet and the
    // program has to create it.
    const auto result = runRenderProgram ({ folder.path ("out/demo-tape.wav") });

    ASSERT_EQ (result.exitCode, 0) << result.standardError;
    const auto demo = readAudioFile (folder.file ("out/demo-tape.wav"));
    EXPECT_EQ (demo.sampleRate, 48000.0);
    EXPECT_EQ (demo.samples.getNumChannels(), 2);
    EXPECT_EQ (demo.bitsPerSample, 24);
    // The bounds are 96000 and 480000 samples, 2 to 10 seconds, so the exact length of the demo
    // may change without breaking the test.
    EXPECT_GE (demo.samples.getNumSamples(), 2 * 48000);
    EXPECT_LE (demo.samples.getNumSamples(), 10 * 48000);
    // A file of the right length could still be silent. An RMS of 0.01 is -40 dBFS, well above
    // silence.
    EXPECT_GT (demo.samples.getRMSLevel (0, 0, demo.samples.getNumSamples()), 0.01f);

    // The demo is made to peak at -6 dBFS exactly.
    EXPECT_NE (result.standardOutput.find ("the demo signal"), std::string::npos) << result.standardOutput;
    // 20 * log10 (0.5) is about -6.02, so the peak is half of full scale. Of the RMS only the
    // minus sign is checked, not its value.
    EXPECT_NE (result.standardOutput.find ("peak -6.02 dBFS, RMS -"), std::string::npos) << result.standardOutput;
}

TEST (RenderForce, ReplacesAnExistingOutput)
{
    TemporaryFolder folder;
    writeAudioFile (folder.file ("in.wav"), sineWave (1, 4800, 440.0, 48000.0, 0.5f), 48000.0, 16);
    // Differs from in.wav in channels, length, rate and depth, so the old file cannot be mistaken
    // for the new output in the checks below.
    writeAudioFile (folder.file ("out.wav"), sineWave (2, 100, 440.0, 44100.0, 0.5f), 44100.0, 24);

    const auto result = runRenderProgram (
        { "--force", "--set", "heat=0.5", folder.path ("in.wav"), folder.path ("out.wav") });

    ASSERT_EQ (result.exitCode, 0) << result.standardError;
    const auto output = readAudioFile (folder.file ("out.wav"));
    EXPECT_EQ (output.samples.getNumSamples(), 4800);
    EXPECT_EQ (output.samples.getNumChannels(), 1);
    EXPECT_EQ (folder.names(), (std::set<std::string> { "in.wav", "out.wav" }));
}

}   // namespace
