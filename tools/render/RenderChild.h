#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// One render of an album, run as a child process of the program itself: a process of its own
// keeps each render's processor, files and interrupt clean-up apart from the others'. Its
// standard output and error come back through pipes, read with readAvailable().
class RenderChild
{
public:
    // Starts `program` with the arguments; throws std::runtime_error if it cannot start.
    RenderChild (const std::string& program, const std::vector<std::string>& arguments);
    ~RenderChild();

    RenderChild (RenderChild&&) noexcept;
    RenderChild& operator= (RenderChild&&) = delete;
    RenderChild (const RenderChild&) = delete;

    // The pipes still open, for poll().
    std::vector<int> openPipes() const;

    // Reads, without waiting, what the child has written since; returns the complete new lines of
    // its error stream.
    std::vector<std::string> readAvailable();

    // True once both pipes are closed; then waits for the child and returns its exit status, or
    // 128 + the signal that ended it.
    bool hasFinished() const;
    int waitForExitStatus();

    const std::string& standardOutput() const noexcept { return output; }

private:
    pid_t pid = -1;
    int outputPipe = -1;
    int errorPipe = -1;
    std::string output;
    std::string partialErrorLine;

    static bool readInto (int& pipe, std::string& text);
};

// While any child runs, SIGINT and SIGTERM to this program are passed on to the children, which
// remove their temporary files before they end.
namespace RenderChildInterrupts
{
void install();
}   // namespace RenderChildInterrupts
