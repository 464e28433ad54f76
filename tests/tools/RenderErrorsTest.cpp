/*
 * Runs the render program once for each row of a table of faulty command lines and checks how it
 * refuses. A row builds its arguments from a freshly prepared folder and names the exit code and a
 * part of the message it expects. The one test body compares these with the outcome, and also
 * compares the folder before and after the run, so a refusal that leaves or changes a file fails
 * too.
 */
#include "tests/support/TestNames.h"
#include "tests/tools/RenderProcess.h"
#include "tests/tools/TemporaryFolder.h"
#include "tests/tools/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// A folder holding every kind of input the error cases need.
struct PreparedFolder
{
    TemporaryFolder folder;

    PreparedFolder()
    {
        // The good input, 0.1 s of stereo. Rows that test some other fault use it, so that the
        // input itself gives no reason to refuse.
        writeAudioFile (folder.file ("in.wav"), sineWave (2, 4800, 440.0, 48000.0, 0.5f), 48000.0, 16);
        writeAudioFile (folder.file ("three.wav"), sineWave (3, 4800, 440.0, 48000.0, 0.5f), 48000.0, 16);
        writeAudioFile (folder.file ("existing.wav"), sineWave (1, 100, 440.0, 48000.0, 0.5f), 48000.0, 16);
        // Has the extension of an audio file but no audio in it, so the name alone would let it
        // pass.
        folder.file ("text.wav").replaceWithText ("these are words, not samples");
        folder.file ("sub").createDirectory();
        // The file the call is made on is the target and the argument is the link to create:
        // link.wav leads to in.wav.
        folder.file ("in.wav").createSymbolicLink (folder.file ("link.wav"), true);
    }
};

struct ErrorCase
{
    const char* name;
    // A function rather than a finished list, because the table is built before any test has made
    // its folder, and the paths are known only then.
    std::function<std::vector<std::string> (const TemporaryFolder&)> arguments;
    // In the rows below, 2 stands for a faulty command line, 3 for an input that cannot be used, 4
    // for a wrong setting or preset and 5 for an output that cannot be written.
    int exitCode;
    std::string message;   // a part of the one line after "render: "
};

// Rows that render without naming a product are handled as Tape, which is why their messages list
// Tape's parameters and presets. The o.wav that many rows name must not exist after the run.
const ErrorCase errorCases[] = {
    { "no files", [] (auto&) { return std::vector<std::string> {}; }, 2, "no output file given" },
    { "unknown option",
      [] (auto& f) {
          return std::vector<std::string> { "--fast", f.path ("in.wav"), f.path ("o.wav") };
      },
      2, "unknown option \"--fast\"" },
    { "unsupported bit depth option",
      [] (auto& f) {
          // A single path is an output for the built-in demo signal, so the missing input is no
          // fault here and only the number 20 is.
          return std::vector<std::string> { "--bits", "20", f.path ("o.wav") };
      },
      2, "--bits takes 16, 24 or 32, got \"20\"" },
    { "unknown product",
      [] (auto& f) {
          return std::vector<std::string> { "--product", "reverb", f.path ("in.wav"), f.path ("o.wav") };
      },
      2, "unknown product \"reverb\"; choose body, tape, sheen, attack, density or master" },

    { "jobs without an output folder",
      [] (auto& f) {
          return std::vector<std::string> { "--jobs", "2", f.path ("in.wav"), f.path ("o.wav") };
      },
      2, "--jobs needs --out-dir" },
    { "jobs out of range",
      [] (auto& f) {
          // 0 is the nearest whole number below the range. --out-dir is given, so that the
          // previous row's refusal cannot come first.
          return std::vector<std::string> { "--jobs", "0", f.path ("in.wav"), "--out-dir", f.path ("album") };
      },
      2, "--jobs takes 1 to 64, got \"0\"" },
    { "output folder without inputs",
      [] (auto& f) {
          return std::vector<std::string> { "--out-dir", f.path ("album") };
      },
      2, "no input files given for --out-dir" },

    { "missing input",
      [] (auto& f) {
          return std::vector<std::string> { f.path ("nothing.wav"), f.path ("o.wav") };
      },
      3, "nothing.wav\": no such file" },
    { "input is a folder",
      [] (auto& f) {
          return std::vector<std::string> { f.path ("sub"), f.path ("o.wav") };
      },
      3, "sub\": it is a folder" },
    { "input is not audio",
      [] (auto& f) {
          return std::vector<std::string> { f.path ("text.wav"), f.path ("o.wav") };
      },
      3, "text.wav\": not a WAV, AIFF or FLAC file, or damaged" },
    { "three channels",
      [] (auto& f) {
          return std::vector<std::string> { f.path ("three.wav"), f.path ("o.wav") };
      },
      3, "three.wav\": 3 channels; only mono and stereo are supported" },

    { "unknown parameter id",
      [] (auto& f) {
          // Both ids in the message belong to Tape, the product used when --product is absent.
          return std::vector<std::string> { "--set", "gain=1", f.path ("in.wav"), f.path ("o.wav") };
      },
      4, "Tovrel Brannoch Tape has no parameter \"gain\"; its parameters are heat, tape_enabled" },
    { "parameter of another product",
      [] (auto& f) {
          // heat is a valid id for Tape, so this row shows that ids are looked up in the chosen
          // product and not across all of them.
          return std::vector<std::string> {
              "--product", "sheen", "--set", "heat=1", f.path ("in.wav"), f.path ("o.wav")
          };
      },
      4, "Tovrel Brannoch Sheen has no parameter \"heat\"; its parameters are air, sheen_enabled" },
    { "amount above its range",
      [] (auto& f) {
          return std::vector<std::string> { "--set", "heat=1.5", f.path ("in.wav"), f.path ("o.wav") };
      },
      4, "heat=1.5 is out of range: heat takes 0 to 1" },
    { "gain below its range",
      [] (auto& f) {
          return std::vector<std::string> { "--product", "master",          "--set",
                                            "in=-30",    f.path ("in.wav"), f.path ("o.wav") };
      },
      4, "in=-30 is out of range: in takes -24 to 24" },
    { "switch between off and on",
      [] (auto& f) {
          // 0.5 lies between the two allowed values, so a plain range check from 0 to 1 would
          // accept it. A switch takes the two ends only.
          return std::vector<std::string> { "--set", "tape_enabled=0.5", f.path ("in.wav"), f.path ("o.wav") };
      },
      4, "tape_enabled takes 0 (off) or 1 (on)" },
    { "unknown preset",
      [] (auto& f) {
          return std::vector<std::string> { "--preset", "Loud Master", f.path ("in.wav"), f.path ("o.wav") };
      },
      4, "Tovrel Brannoch Tape has no preset \"Loud Master\"; its presets are \"Subtle Glue\"" },
    { "preset list with files",
      [] (auto& f) {
          return std::vector<std::string> { "--list-presets", f.path ("o.wav") };
      },
      2, "--list-presets takes no files" },
    { "product list with files",
      [] (auto& f) {
          return std::vector<std::string> { "--list-products", f.path ("o.wav") };
      },
      2, "--list-products takes no files" },
    { "verbose without the preset list",
      [] (auto& f) {
          // Without --verbose this line would be a plain demo render, so the option alone causes
          // the refusal.
          return std::vector<std::string> { "--verbose", f.path ("o.wav") };
      },
      2, "--verbose goes with --list-presets" },
    { "value not a number",
      [] (auto& f) {
          // Fails while the text is read as a number, before any range can be checked, hence a
          // different message from heat=1.5.
          return std::vector<std::string> { "--set", "heat=loud", f.path ("in.wav"), f.path ("o.wav") };
      },
      4, "--set heat: \"loud\" is not a number" },
    { "assignment without value",
      [] (auto& f) {
          return std::vector<std::string> { "--set", "heat", f.path ("in.wav"), f.path ("o.wav") };
      },
      4, "--set needs id=value, got \"heat\"" },

    { "output is the input",
      [] (auto& f) {
          // --force is given so that the refusal cannot come from the output already existing.
          // Even with it, an input must not be replaced by its own render.
          return std::vector<std::string> { "--force", f.path ("in.wav"), f.path ("in.wav") };
      },
      5, "it is the input file" },
    { "output is the input by another path",
      [] (auto& f) {
          // Reaches in.wav by way of the sub folder, which PreparedFolder creates for this and
          // other rows.
          return std::vector<std::string> { "--force", f.path ("in.wav"), f.path ("sub/../in.wav") };
      },
      5, "it is the input file" },
    { "output is a link to the input",
      [] (auto& f) {
          // The names differ but the link leads to the input, so the program has to compare the
          // files behind the paths.
          return std::vector<std::string> { "--force", f.path ("in.wav"), f.path ("link.wav") };
      },
      5, "it is the input file" },
    { "album with an unknown parameter, reported once",
      [] (auto& f)
      {
          // Here existing.wav is a second input. The test allows a single line of error output, so
          // a wrong setting must be reported once for the album and not once for each file.
          return std::vector<std::string> { "--set",     "gain=1",        f.path ("in.wav"), f.path ("existing.wav"),
                                            "--out-dir", f.path ("album") };
      },
      4, "Tovrel Brannoch Tape has no parameter \"gain\"" },

    { "output exists",
      [] (auto& f) {
          return std::vector<std::string> { f.path ("in.wav"), f.path ("existing.wav") };
      },
      5, "existing.wav\": it exists (use --force to replace it)" },
    { "output is a folder",
      [] (auto& f) {
          // --force permits replacing a file, not a folder.
          return std::vector<std::string> { "--force", f.path ("in.wav"), f.path ("sub") };
      },
      5, "sub\": it is a folder" },
    { "output format unsupported",
      [] (auto& f) {
          return std::vector<std::string> { f.path ("in.wav"), f.path ("o.mp3") };
      },
      5, "the output must be a WAV, AIFF or FLAC file" },
    { "bit depth the output format cannot hold",
      [] (auto& f) {
          // 32 is a depth that --bits accepts, so the refusal depends on the FLAC extension of the
          // output.
          return std::vector<std::string> { "--bits", "32", f.path ("in.wav"), f.path ("o.flac") };
      },
      5, "FLAC file cannot hold 32-bit samples" },
    { "album output folder is a file",
      [] (auto& f) {
          return std::vector<std::string> { f.path ("in.wav"), "--out-dir", f.path ("text.wav") };
      },
      5, "text.wav\": it is a file, not a folder" },
    { "output folder cannot be made",
      [] (auto& f) {
          // text.wav is a file and cannot serve as the parent folder of o.wav, so creating that
          // folder fails.
          return std::vector<std::string> { f.path ("in.wav"), f.path ("text.wav/o.wav") };
      },
      5, "cannot write" },
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ErrorCase. Without it a failing row would be printed as raw bytes.
void PrintTo (const ErrorCase& row, std::ostream* out)
{
    *out << row.name;
}

class RenderErrors : public testing::TestWithParam<ErrorCase>
{
};

TEST_P (RenderErrors, PrintOneLineExitWithTheirCodeAndLeaveNoFile)
{
    const PreparedFolder prepared;
    const auto& folder = prepared.folder;
    // Taken before the run, so that the comparison at the end catches added files, temporary ones
    // included, as well as removed ones.
    const auto namesBefore = folder.names();
    juce::MemoryBlock existingBefore, existingAfter;
    // The names alone would not reveal that existing.wav was overwritten, so its bytes are kept as
    // well.
    folder.file ("existing.wav").loadFileAsData (existingBefore);

    const auto result = runRenderProgram (GetParam().arguments (folder));

    EXPECT_EQ (result.exitCode, GetParam().exitCode);
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // "render: ".
    EXPECT_EQ (result.standardError.rfind ("render: ", 0), 0u) << result.standardError;
    EXPECT_EQ (std::count (result.standardError.begin(), result.standardError.end(), '\n'), 1) << result.standardError;
    EXPECT_NE (result.standardError.find (GetParam().message), std::string::npos) << result.standardError;
    EXPECT_EQ (result.standardOutput, "");
    EXPECT_EQ (folder.names(), namesBefore);
    folder.file ("existing.wav").loadFileAsData (existingAfter);
    EXPECT_TRUE (existingAfter == existingBefore);
}

// GoogleTest allows only letters, digits and underscores in these names. The rows' names hold
// spaces and commas, so they pass through testNameOf.
INSTANTIATE_TEST_SUITE_P (EveryClass, RenderErrors, testing::ValuesIn (errorCases),
                          [] (const auto& info) { return testNameOf (info.param.name); });
}   // namespace
