/*
 * Checks what remains in the folder when a render is stopped by a signal, and which leftovers of
 * earlier runs the next render clears away. The interrupt tests start the program as a child
 * process, poll the folder until temporary files appear, send the signal, wait for the process and
 * then look at how it ended and which files are left. The last test lays out leftover files by
 * hand and runs one ordinary render.
 */
#include "tests/tools/RenderProcess.h"
#include "tests/tools/TemporaryFolder.h"
#include "tests/tools/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <thread>

namespace
{
struct Interruption
{
    const char* name;
    int signalNumber;
};

const Interruption interruptions[] = {
    { "SIGINT", SIGINT },
    { "SIGTERM", SIGTERM },
};

void PrintTo (const Interruption& row, std::ostream* out)
{
    *out << row.name;
}

// Looks for names that begin with a dot, the stem and ".partial". For the stem "out" both
// ".out.partial.wav" and ".out.partial2.wav" match, while "out.wav" does not.
bool holdsTemporaryOf (const TemporaryFolder& folder, const std::string& targetStem)
{
    for (const auto& name : folder.names())
        if (name.rfind ("." + targetStem + ".partial", 0) == 0)
            return true;
    return false;
}

// Waits until the child has opened its temporary file; false if it ended or took too long.
bool waitForTemporaryFile (pid_t child, const TemporaryFolder& folder)
{
    using namespace std::chrono;
    // A steady clock, so a change of the system time can neither shorten nor stretch the wait.
    const auto deadline = steady_clock::now() + seconds (20);

    while (steady_clock::now() < deadline)
    {
        if (holdsTemporaryOf (folder, "out"))
            return true;
        int status = 0;
        // With WNOHANG the call returns at once: 0 while the child runs, its process id once it
        // has ended.
        if (waitpid (child, &status, WNOHANG) == child)
            return false;
        // A short pause keeps the loop from using a whole core, yet notices the file soon after it
        // appears.
        std::this_thread::sleep_for (milliseconds (1));
    }
    return false;
}

class RenderInterrupt : public testing::TestWithParam<Interruption>
{
};

TEST_P (RenderInterrupt, RemovesItsTemporaryFileAndEndsByTheSignal)
{
    TemporaryFolder folder;
    // Long enough (tens of seconds of processing through the full chain) that the signal always
    // arrives mid-render.
    writeAudioFile (folder.file ("in.wav"), sineWave (2, 96000 * 60, 440.0, 96000.0, 0.5f), 96000.0, 16);

    const pid_t child = startRenderProgram (
        { "--product", "master", "--set", "heat=0.5", folder.path ("in.wav"), folder.path ("out.wav") });
    // Has to come before the kill: on POSIX a process id of 0 or -1 would send the signal to a
    // group of processes instead of to one child.
    ASSERT_GT (child, 0);
    // Only stored here and asserted after the child has been waited for. An ASSERT at this point
    // would leave the test with the child still running.
    const bool started = waitForTemporaryFile (child, folder);
    kill (child, GetParam().signalNumber);
    int status = 0;
    // Blocks until the child has ended, so its cleanup is over and the folder can be checked
    // straight away.
    waitpid (child, &status, 0);

    ASSERT_TRUE (started) << "the render ended before it could be interrupted";
    // WTERMSIG has a meaning only if this holds. A program that caught the signal and then exited
    // with a code of its own would fail here.
    ASSERT_TRUE (WIFSIGNALED (status)) << "the parent must see the program end by the signal";
    EXPECT_EQ (WTERMSIG (status), GetParam().signalNumber);
    EXPECT_EQ (folder.names(), (std::set<std::string> { "in.wav" }));
}

INSTANTIATE_TEST_SUITE_P (Signals, RenderInterrupt, testing::ValuesIn (interruptions),
                          [] (const auto& info) { return std::string (info.param.name); });

// Lists the files directly in the folder, without subfolders. A folder that does not exist yet
// gives an empty set, so the album folder can be polled before the program has made it.
std::set<std::string> namesIn (const juce::File& folder)
{
    std::set<std::string> found;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        found.insert (entry.getFile().getFileName().toStdString());
    return found;
}

// The children of an album render in processes of their own; stopping the album must stop them
// too, and each removes its temporary file.
TEST (RenderAlbumInterrupt, SigtermToTheAlbumStopsEveryRenderAndLeavesNoFile)
{
    using namespace std::chrono;
    TemporaryFolder folder;
    for (const auto* name : { "a.wav", "b.wav" })
        writeAudioFile (folder.file (name), sineWave (2, 96000 * 60, 440.0, 96000.0, 0.5f), 96000.0, 16);
    const auto album = folder.file ("album");

    // Two jobs for two inputs, so both renders can run at the same time and both are under way
    // when the signal comes.
    const pid_t parent = startRenderProgram ({ "--product", "master", folder.path ("a.wav"), folder.path ("b.wav"),
                                               "--out-dir", album.getFullPathName().toStdString(), "--jobs", "2" });
    ASSERT_GT (parent, 0);

    auto deadline = steady_clock::now() + seconds (20);
    // Nothing else writes into the album folder, so two names mean that both renders have opened a
    // file there.
    while (namesIn (album).size() < 2 && steady_clock::now() < deadline)
        std::this_thread::sleep_for (milliseconds (1));
    // The loop also ends at its deadline, so the folder is counted again to tell the two cases
    // apart.
    const bool bothStarted = namesIn (album).size() == 2;
    // Goes to the parent alone. Passing the stop on to its children is the behaviour under test.
    kill (parent, SIGTERM);
    int status = 0;
    waitpid (parent, &status, 0);

    ASSERT_TRUE (bothStarted) << "the renders ended before they could be interrupted";
    ASSERT_TRUE (WIFSIGNALED (status));
    EXPECT_EQ (WTERMSIG (status), SIGTERM);

    // The children are not ours to wait for: their files go as they end.
    deadline = steady_clock::now() + seconds (10);
    // The parent may end before its children have removed their files, so the folder is polled for
    // up to 10 seconds instead of being checked once.
    while (! namesIn (album).empty() && steady_clock::now() < deadline)
        std::this_thread::sleep_for (milliseconds (10));
    EXPECT_EQ (namesIn (album), std::set<std::string> {});
}

TEST (RenderStaleTemporaries, AnEarlierRunsLeftoversOfTheSameTargetGoOthersStay)
{
    TemporaryFolder folder;
    writeAudioFile (folder.file ("in.wav"), sineWave (1, 4800, 440.0, 48000.0, 0.5f), 48000.0, 16);

    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    // Far enough ahead to be later than the start of the run below, however slowly the test gets
    // there.
    const auto inAnHour = juce::Time::getCurrentTime() + juce::RelativeTime::hours (1);
    struct Leftover
    {
        const char* name;
        juce::Time written;
    };
    const Leftover leftovers[] = {
        { ".out.partial.wav", anHourAgo },     // removed: ours, from an earlier run
        { ".out.partial2.wav", anHourAgo },    // removed: ours, numbered
        { ".out.partial3.wav", inAnHour },     // kept: written after this run began
        { ".other.partial.wav", anHourAgo },   // kept: another target's
        { ".out.partial.flac", anHourAgo },    // kept: another target's (out.flac)
        { ".out.partialx.wav", anHourAgo },    // kept: not our pattern
        { "out.partial.wav", anHourAgo },      // kept: not hidden, so not ours
    };
    // The leftovers share the same content, so only name and time can decide which of them go.
    for (const auto& leftover : leftovers)
    {
        ASSERT_TRUE (folder.file (leftover.name).replaceWithText ("partial"));
        // Set after the text is written, because writing would bring the time back to now.
        ASSERT_TRUE (folder.file (leftover.name).setLastModificationTime (leftover.written));
    }

    const auto result = runRenderProgram ({ folder.path ("in.wav"), folder.path ("out.wav") });

    ASSERT_EQ (result.exitCode, 0) << result.standardError;
    // Seven leftovers less the two removed ones make five, next to the input and the new output.
    EXPECT_EQ (folder.names(),
               (std::set<std::string> { "in.wav", "out.wav", ".out.partial3.wav", ".other.partial.wav",
                                        ".out.partial.flac", ".out.partialx.wav", "out.partial.wav" }));
}
}   // namespace
