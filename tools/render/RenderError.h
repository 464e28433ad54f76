#pragma once

#include <stdexcept>
#include <string>

// The classes of failure the render command tells apart, each with its own exit status so that
// scripts can react without parsing the message.
enum class ExitCode
{
    success = 0,
    unexpected = 1,
    usage = 2,       // malformed command line, unknown option or product
    input = 3,       // missing, unreadable or unsupported input, or too many channels
    parameter = 4,   // unknown parameter id, malformed value, value out of range
    output = 5       // output refused (exists, same as input, unsupported) or failed to write
};

// A failure to report as one line and an exit status; the message is complete without context.
class RenderError : public std::runtime_error
{
public:
    RenderError (ExitCode codeToExitWith, const std::string& message)
        : std::runtime_error (message), code (codeToExitWith)
    {
    }

    ExitCode exitCode() const noexcept { return code; }

private:
    ExitCode code;
};
