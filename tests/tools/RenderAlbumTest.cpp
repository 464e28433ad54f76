/*
 * Runs the render program on several inputs with an output folder and checks its exit code, its
 * messages and the files it leaves. AlbumFolder prepares the inputs, and each test joins settings,
 * input paths and options into one argument list for runRenderProgram. The tests cover a damaged
 * input among good ones, refusals that concern single files, and two inputs that claim one output.
 */
#include "tests/tools/RenderProcess.h"
#include "tests/tools/TemporaryFolder.h"
#include "tests/tools/TestAudioFiles.h"

#include <gtest/gtest.h>

namespace
{
const std::vector<std::string> masterSettings { "--product",         "master", "--set", "heat=0.7", "--set",
                                                "limiter_enabled=1", "--set",  "in=3" };

// Moves on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t occurrences (const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (auto at = text.find (part); at != std::string::npos; at = text.find (part, at + 1))
        ++count;
    return count;
}

// 9600 samples at 48000 Hz last 0.20 s, the length that the message about the truncated file
// quotes.
void writeSine (const juce::File& file, float amplitude)
{
    // The callers name files in subfolders such as "in" and "other", which do not exist before the
    // first file is written there.
    file.getParentDirectory().createDirectory();
    writeAudioFile (file, sineWave (2, 9600, 440.0, 48000.0, amplitude), 48000.0, 24);
}

// Both files must load, so a missing file counts as different, even when both are missing.
bool sameBytes (const juce::File& a, const juce::File& b)
{
    juce::MemoryBlock first, second;
    return a.loadFileAsData (first) && b.loadFileAsData (second) && first == second;
}

// One folder of inputs: three good files of different levels and formats, and one cut short.
struct AlbumFolder
{
    TemporaryFolder folder;

    AlbumFolder()
    {
        writeSine (folder.file ("in/a.wav"), 0.5f);
        writeSine (folder.file ("in/b.flac"), 0.25f);
        writeSine (folder.file ("in/c.aiff"), 0.8f);
        writeSine (folder.file ("in/cut.wav"), 0.5f);
        juce::MemoryBlock whole;
        folder.file ("in/cut.wav").loadFileAsData (whole);
        // Keeps the first half of the bytes. The header at the front still promises 9600 samples,
        // 0.20 s, while about 0.10 s of them remain.
        folder.file ("in/cut.wav").replaceWithData (whole.getData(), whole.getSize() / 2);
    }

    std::vector<std::string> inputs (std::initializer_list<const char*> names) const
    {
        std::vector<std::string> paths;
        for (const auto* name : names)
            paths.push_back (folder.path (std::string ("in/") + name));
        return paths;
    }
};

// Takes the first list by value and extends that copy, so masterSettings stays unchanged for the
// next run.
std::vector<std::string> operator+ (std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert (first.end(), second.begin(), second.end());
    return first;
}

TEST (RenderAlbum, WritesEveryGoodFileWithTheSameSettingsAndReportsTheDamagedOne)
{
    const AlbumFolder album;
    const auto& folder = album.folder;

    const auto result = runRenderProgram (
        masterSettings + album.inputs ({ "a.wav", "cut.wav", "b.flac", "c.aiff" })
        + std::vector<std::string> { "--out-dir", folder.path ("out"), "--jobs", "2" });

    // The damaged file's status, its reason, and nothing of it in the output folder.
    EXPECT_EQ (result.exitCode, 3) << result.standardError;
    EXPECT_NE (result.standardError.find ("cut.wav\": truncated: the header promises 0.20 s, the file holds 0.10 s"),
               std::string::npos)
        << result.standardError;
    EXPECT_NE (result.standardError.find ("render: not rendered: " + folder.path ("in/cut.wav")), std::string::npos)
        << result.standardError;
    // One product line for each file that was rendered: four inputs less the damaged one.
    EXPECT_EQ (occurrences (result.standardOutput, "product Tovrel Brannoch Hexley Master"), 3u)
        << result.standardOutput;
    EXPECT_NE (result.standardOutput.find ("album   3 of 4 files rendered into " + folder.path ("out")),
               std::string::npos)
        << result.standardOutput;

    // Renders each good file again on its own with the same settings. Equal bytes show that
    // neither the neighbours in the album nor the two parallel jobs affect the result. The folder
    // is new, so no output stands in the way.
    const TemporaryFolder single;
    for (const auto* name : { "a.wav", "b.flac", "c.aiff" })
    {
        SCOPED_TRACE (name);
        // Ends the test if the single render fails, as there would be nothing to compare the
        // album's file with.
        ASSERT_EQ (runRenderProgram (masterSettings + album.inputs ({ name })
                                     + std::vector<std::string> { single.path (name) })
                       .exitCode,
                   0);
        EXPECT_TRUE (sameBytes (folder.file (std::string ("out/") + name), single.file (name)));
    }

    // Compares the whole folder with the expected names, so a partial output of cut.wav or a
    // forgotten temporary file would show up as an extra name.
    std::set<std::string> written;
    for (const auto& entry : juce::RangedDirectoryIterator (folder.file ("out"), false, "*", juce::File::findFiles))
        written.insert (entry.getFile().getFileName().toStdString());
    EXPECT_EQ (written, (std::set<std::string> { "a.wav", "b.flac", "c.aiff" }));
}

TEST (RenderAlbum, ReportsEachFilesOwnRefusalAndGoesOn)
{
    const AlbumFolder album;
    const auto& folder = album.folder;
    // Occupies the output path of b.flac before the run. Without --force that input has to be
    // refused.
    writeSine (folder.file ("out/b.flac"), 0.1f);

    const auto result = runRenderProgram (
        album.inputs ({ "a.wav", "b.flac", "missing.wav" })
        + std::vector<std::string> { "--out-dir", folder.path ("out"), "--jobs", "1" });

    // The first failure in the order given decides the status: the existing output (5), not the
    // missing input (3).
    EXPECT_EQ (result.exitCode, 5) << result.standardError;
    EXPECT_NE (result.standardError.find ("b.flac\": it exists (use --force to replace it)"), std::string::npos)
        << result.standardError;
    EXPECT_NE (result.standardError.find ("missing.wav\": no such file"), std::string::npos) << result.standardError;
    EXPECT_TRUE (folder.file ("out/a.wav").existsAsFile());
    // Refused files count as done as well: a.wav is rendered, b.flac and missing.wav are refused,
    // which makes 3 of 3.
    EXPECT_NE (result.standardError.find ("render: 3 of 3 files done"), std::string::npos) << result.standardError;
}

TEST (RenderAlbum, RefusesTwoInputsThatWouldWriteTheSameOutputBeforeRenderingAny)
{
    const AlbumFolder album;
    const auto& folder = album.folder;
    writeSine (folder.file ("other/a.wav"), 0.5f);

    // The two inputs lie in different folders but share the name a.wav, and the output path is
    // built from the name alone, so both lead to out/a.wav.
    const auto result = runRenderProgram (
        { folder.path ("in/a.wav"), folder.path ("other/a.wav"), "--out-dir", folder.path ("out") });

    EXPECT_EQ (result.exitCode, 2);
    EXPECT_NE (result.standardError.find ("would both be written to \"" + folder.path ("out/a.wav") + "\""),
               std::string::npos)
        << result.standardError;
    // Not even the output folder may exist, which shows that the clash is found before anything is
    // written.
    EXPECT_FALSE (folder.file ("out").exists());
}
}   // namespace
