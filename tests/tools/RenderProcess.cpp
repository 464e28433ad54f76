/*
 * Starts the render program with posix_spawn, its standard output and standard error each
 * redirected to a path, and reports how it ended. Both public functions go through spawnRender:
 * one waits, then collects the exit code and the captured text, the other hands the process id to
 * its caller.
 */
#include "tests/tools/RenderProcess.h"

#include "tests/tools/TemporaryFolder.h"

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
pid_t spawnRender (const std::vector<std::string>& arguments, const char* outPath, const char* errPath)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The child opens these itself as descriptors 1 and 2 before the program runs; the test's own
    // output is not touched.
    posix_spawn_file_actions_addopen (&actions, 1, outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, 2, errPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> argumentStore { RENDER_PROGRAM };
    argumentStore.insert (argumentStore.end(), arguments.begin(), arguments.end());
    // Holds pointers into argumentStore, so the store must be complete before this loop: a later
    // insertion could move the strings. The list ends with a null pointer, as exec requires.
    std::vector<char*> argv;
    for (auto& argument : argumentStore)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    pid_t child = 0;
    // posix_spawn returns an error number, not -1, and the child's id only counts when it returns
    // 0.
    const bool started = posix_spawn (&child, RENDER_PROGRAM, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);
    return started ? child : -1;
}
}   // namespace

RenderProcessResult runRenderProgram (const std::vector<std::string>& arguments)
{
    // Output goes to files rather than pipes, so a chatty child can never block on a full pipe.
    const TemporaryFolder capture;
    const auto outPath = capture.file ("stdout").getFullPathName();
    const auto errPath = capture.file ("stderr").getFullPathName();

    RenderProcessResult result;

    if (const pid_t child = spawnRender (arguments, outPath.toRawUTF8(), errPath.toRawUTF8()); child > 0)
    {
        int status = 0;
        waitpid (child, &status, 0);
        // A child ended by a signal has no exit code and gives -1, the same as one that never
        // started.
        result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    }

    result.standardOutput = juce::File (outPath).loadFileAsString().toStdString();
    result.standardError = juce::File (errPath).loadFileAsString().toStdString();
    return result;
}

pid_t startRenderProgram (const std::vector<std::string>& arguments)
{
    return spawnRender (arguments, "/dev/null", "/dev/null");
}
