/*
 * Starts an Xvfb child process and learns through a pipe which display number it chose. Only after
 * that number arrives are server, displayName and the DISPLAY variable set. On failure whyNot
 * holds the reason and server stays -1, so the destructor has nothing to stop.
 */
#include "tests/window/XvfbDisplay.h"

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr int startTimeoutMs = 10000;

// Reads the display number the server writes once it accepts connections.
std::string readDisplayNumber (int fd)
{
    std::string number;
    pollfd waiting { fd, POLLIN, 0 };
    while (poll (&waiting, 1, startTimeoutMs) > 0)
    {
        char c = 0;
        if (read (fd, &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    return number;
}
}   // namespace

XvfbDisplay::XvfbDisplay()
{
    int pipeEnds[2];
    if (pipe (pipeEnds) != 0)
    {
        whyNot = "no pipe for the X server's display number";
        return;
    }

    const pid_t child = fork();
    if (child == 0)
    {
        close (pipeEnds[0]);
        const auto fd = std::to_string (pipeEnds[1]);
        execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                (char*) nullptr);
        // Reached only if execlp fails; _exit leaves alone the exit handlers and stdio buffers
        // copied from the parent.
        _exit (127);
    }
    // Otherwise this copy would hold the pipe open, and a failed Xvfb would show up after the
    // timeout instead of at once as end of file.
    close (pipeEnds[1]);

    const auto number = child > 0 ? readDisplayNumber (pipeEnds[0]) : std::string();
    close (pipeEnds[0]);

    if (number.empty())
    {
        whyNot = "Xvfb did not start (is it installed?)";
        if (child > 0)
        {
            kill (child, SIGTERM);
            waitpid (child, nullptr, 0);
        }
        return;
    }

    server = child;
    displayName = ":" + number;
    setenv ("DISPLAY", displayName.c_str(), 1);
}

XvfbDisplay::~XvfbDisplay()
{
    if (server > 0)
    {
        kill (server, SIGTERM);
        waitpid (server, nullptr, 0);
    }
}
