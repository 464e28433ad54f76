#pragma once

#include <thread>

// Runs work on a thread of its own, as a host's audio thread, and waits for it. The framework's
// wrapper treats parameter changes differently on the message thread, so audio never runs there.
template <typename Work>
void runOnAudioThread (Work&& work)
{
    std::thread audio (std::forward<Work> (work));
    audio.join();
}
