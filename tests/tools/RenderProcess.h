#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// What one run of the built render program did.
struct RenderProcessResult
{
    int exitCode = -1;
    std::string standardOutput;
    std::string standardError;
};

// Runs the render program with these arguments (no shell in between) and waits for it.
RenderProcessResult runRenderProgram (const std::vector<std::string>& arguments);

// Starts the render program with its output discarded and returns at once; -1 if it cannot start.
// The caller waits for it (waitpid).
pid_t startRenderProgram (const std::vector<std::string>& arguments);
