#pragma once

#include <cstddef>

// Counts heap allocations (any global operator new) and mutex locks (pthread_mutex_lock) made by
// the calling thread while an instance is alive. Other threads (the framework's timer thread,
// for one) are not counted, so the figures describe the code under test alone.
//
// Linking AudioThreadCounters.cpp into a test executable replaces the global allocation
// functions and interposes pthread_mutex_lock for the whole executable; an executable that hosts
// plug-ins exports those symbols so the loaded modules are counted too.
class AudioThreadCounters
{
public:
    AudioThreadCounters() noexcept;
    ~AudioThreadCounters();

    std::size_t allocations() const noexcept;
    std::size_t locks() const noexcept;

    AudioThreadCounters (const AudioThreadCounters&) = delete;
    AudioThreadCounters& operator= (const AudioThreadCounters&) = delete;
};
