/*
 * Runs a program as a child process and collects what it prints without blocking on it. The
 * constructor starts the child with its output and error streams on pipes. The caller repeats
 * readAvailable until hasFinished is true, then calls waitForExitStatus to collect the exit
 * status. Ids of running children also go into a table of slots, from which the handler set by
 * RenderChildInterrupts::install passes SIGINT and SIGTERM on.
 */
#include "tools/render/RenderChild.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace
{
// Slots for the running children's ids, read by the signal handler: lock-free atomics only.
constexpr int childSlots = 256;
// Static storage starts at zero, and zero marks a free slot.
std::atomic<pid_t> runningChildren[childSlots];
static_assert (std::atomic<pid_t>::is_always_lock_free, "the handler may only touch lock-free atomics");

void rememberChild (pid_t pid)
{
    for (auto& slot : runningChildren)
    {
        // Reset for each slot, because a failed exchange overwrites it with the id it found.
        pid_t empty = 0;
        if (slot.compare_exchange_strong (empty, pid))
            return;
    }
}

void forgetChild (pid_t pid)
{
    for (auto& slot : runningChildren)
    {
        pid_t expected = pid;
        if (slot.compare_exchange_strong (expected, 0))
            return;
    }
}

extern "C" void passOnAndEnd (int signalNumber)
{
    for (auto& slot : runningChildren)
        if (const pid_t pid = slot.load(); pid > 0)
            ::kill (pid, signalNumber);

    // With the default action restored, raising the signal again ends this program by that signal,
    // so its parent sees the true cause.
    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
}

void closePipe (int& pipe)
{
    if (pipe >= 0)
        ::close (pipe);
    // -1 marks a closed pipe for the other methods and makes a second call harmless.
    pipe = -1;
}

struct PipePair
{
    int readEnd = -1;
    int writeEnd = -1;

    PipePair()
    {
        int ends[2];
        // Close-on-exec keeps these ends out of other children; a stray copy of a write end would
        // hold the pipe open and hide its end of file. The copies dup2 makes for the child's
        // streams do stay open.
        if (::pipe2 (ends, O_CLOEXEC) != 0)
            throw std::runtime_error (std::string ("cannot create a pipe: ") + std::strerror (errno));
        readEnd = ends[0];
        writeEnd = ends[1];

        // A read must never wait for one child while the others have news.
        ::fcntl (readEnd, F_SETFL, ::fcntl (readEnd, F_GETFL) | O_NONBLOCK);
    }
};
}   // namespace

void RenderChildInterrupts::install()
{
    struct sigaction action
    {
    };
    action.sa_handler = passOnAndEnd;
    sigemptyset (&action.sa_mask);
    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGTERM, &action, nullptr);
}

RenderChild::RenderChild (const std::string& program, const std::vector<std::string>& arguments)
{
    PipePair outputPair, errorPair;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // Input comes from /dev/null, so a child that reads it gets end of file instead of taking the
    // terminal's input.
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, outputPair.writeEnd, 1);
    posix_spawn_file_actions_adddup2 (&actions, errorPair.writeEnd, 2);

    std::vector<std::string> argumentStore { program };
    argumentStore.insert (argumentStore.end(), arguments.begin(), arguments.end());
    // The pointers are taken once argumentStore is full, since growing it could move the strings;
    // it must also outlive the spawn call.
    std::vector<char*> argv;
    for (auto& argument : argumentStore)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    // posix_spawn returns its error number instead of setting errno. The result is kept so that
    // the descriptors are tidied up on both paths before the throw.
    const int failure = posix_spawn (&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    ::close (outputPair.writeEnd);
    ::close (errorPair.writeEnd);
    outputPipe = outputPair.readEnd;
    errorPipe = errorPair.readEnd;

    if (failure != 0)
    {
        closePipe (outputPipe);
        closePipe (errorPipe);
        throw std::runtime_error ("cannot start " + program + ": " + std::strerror (failure));
    }

    rememberChild (pid);
}

// The source is left with -1 throughout, so its destructor closes no pipe and stops no child. The
// slot table holds ids, not objects, and needs no update.
RenderChild::RenderChild (RenderChild&& other) noexcept
    : pid (std::exchange (other.pid, -1)),
      outputPipe (std::exchange (other.outputPipe, -1)),
      errorPipe (std::exchange (other.errorPipe, -1)),
      output (std::move (other.output)),
      partialErrorLine (std::move (other.partialErrorLine))
{
}

RenderChild::~RenderChild()
{
    closePipe (outputPipe);
    closePipe (errorPipe);

    // Only reached with the child still running when the album itself failed: stop it.
    if (pid > 0)
    {
        ::kill (pid, SIGTERM);
        waitForExitStatus();
    }
}

std::vector<int> RenderChild::openPipes() const
{
    std::vector<int> pipes;
    for (const int pipe : { outputPipe, errorPipe })
        if (pipe >= 0)
            pipes.push_back (pipe);
    return pipes;
}

// Returns true only when bytes arrived, so callers can loop until the pipe is drained. End of file
// or a real error closes the pipe; an empty pipe or an interrupted read leaves it open for a later
// call.
bool RenderChild::readInto (int& pipe, std::string& text)
{
    if (pipe < 0)
        return false;

    char buffer[4096];
    const auto count = ::read (pipe, buffer, sizeof (buffer));

    if (count > 0)
    {
        text.append (buffer, (size_t) count);
        return true;
    }

    const bool nothingYet = count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    if (! nothingYet)
        closePipe (pipe);
    return false;
}

std::vector<std::string> RenderChild::readAvailable()
{
    while (readInto (outputPipe, output))
    {
    }
    while (readInto (errorPipe, partialErrorLine))
    {
    }

    std::vector<std::string> lines;
    // Only whole lines are handed out: "render: 4%\nrend" yields "render: 4%" and keeps "rend" for
    // the next read.
    for (auto end = partialErrorLine.find ('\n'); end != std::string::npos; end = partialErrorLine.find ('\n'))
    {
        lines.push_back (partialErrorLine.substr (0, end));
        partialErrorLine.erase (0, end + 1);
    }

    // Once the pipe is closed no newline can follow, so a last line without one is handed out now.
    if (errorPipe < 0 && ! partialErrorLine.empty())
        lines.push_back (std::exchange (partialErrorLine, {}));

    return lines;
}

bool RenderChild::hasFinished() const
{
    // Tells that both streams have ended, not that the process has been waited for.
    return outputPipe < 0 && errorPipe < 0;
}

int RenderChild::waitForExitStatus()
{
    int status = 0;
    while (::waitpid (pid, &status, 0) < 0 && errno == EINTR)
    {
    }

    forgetChild (pid);
    // Clearing the id keeps the destructor from signalling a process id the system may have
    // reused.
    pid = -1;
    // Death by a signal is reported as shells do: SIGTERM, 15, gives 143.
    return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
}
