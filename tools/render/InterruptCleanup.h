#pragma once

#include <juce_core/juce_core.h>

// Removes one file (a render's temporary output) if the program is stopped by SIGINT or SIGTERM,
// then lets the signal end the program as it would have without us. One file at a time: the
// renderer writes one output.
namespace InterruptCleanup
{
// Installs the handlers (once) and arms them for this file. The path is copied here, so the
// handler itself only calls async-signal-safe functions. A path too long to hold is not armed.
void removeOnInterrupt (const juce::File& file) noexcept;

// Disarms: the file has been renamed or removed by the program itself.
void disarm() noexcept;
}   // namespace InterruptCleanup
