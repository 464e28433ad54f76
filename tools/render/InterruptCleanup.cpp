#include "tools/render/InterruptCleanup.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{
constexpr int handledSignals[] = { SIGINT, SIGTERM };

// Written only while disarmed, read by the handler only while armed.
char pathToRemove[PATH_MAX];
std::atomic<bool> armed { false };
static_assert (std::atomic<bool>::is_always_lock_free, "the handler may only touch lock-free atomics");

extern "C" void removeFileAndEnd (int signalNumber)
{
    if (armed.load (std::memory_order_acquire))
        ::unlink (pathToRemove);

    // The signal is blocked while its handler runs, so it is delivered again, with the default
    // action, as soon as the handler returns: the parent sees the program end by this signal.
    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
}

void installHandlersOnce() noexcept
{
    static const bool installed = []
    {
        struct sigaction action
        {
        };
        action.sa_handler = removeFileAndEnd;
        sigemptyset (&action.sa_mask);
        for (const int signalNumber : handledSignals)
            sigaction (signalNumber, &action, nullptr);
        return true;
    }();
    (void) installed;
}
}   // namespace

void InterruptCleanup::removeOnInterrupt (const juce::File& file) noexcept
{
    installHandlersOnce();
    disarm();

    const auto path = file.getFullPathName();
    const auto bytes = path.getNumBytesAsUTF8();
    if (bytes >= sizeof (pathToRemove))
        return;

    std::memcpy (pathToRemove, path.toRawUTF8(), bytes + 1);
    armed.store (true, std::memory_order_release);
}

void InterruptCleanup::disarm() noexcept
{
    armed.store (false, std::memory_order_release);
}
