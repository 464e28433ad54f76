#pragma once

#include <atomic>
#include <cstdint>

// What every process call of the suite did on its audio thread, summed over the whole run and
// printed at its end: calls, samples, parameter changes handed in, and the heap allocations and
// mutex locks they made.
struct AudioThreadTally
{
    std::atomic<std::uint64_t> calls { 0 };
    std::atomic<std::uint64_t> blocks { 0 };   // what the wrapper hands the processor (see Vst3Session)
    std::atomic<std::uint64_t> samples { 0 };
    std::atomic<std::uint64_t> parameterChanges { 0 };
    std::atomic<std::uint64_t> allocations { 0 };
    std::atomic<std::uint64_t> locks { 0 };

    void record (std::uint64_t numSamples, std::uint64_t blockCount, std::uint64_t changes,
                 std::uint64_t allocationCount, std::uint64_t lockCount) noexcept
    {
        calls.fetch_add (1, std::memory_order_relaxed);
        blocks.fetch_add (blockCount, std::memory_order_relaxed);
        samples.fetch_add (numSamples, std::memory_order_relaxed);
        parameterChanges.fetch_add (changes, std::memory_order_relaxed);
        allocations.fetch_add (allocationCount, std::memory_order_relaxed);
        locks.fetch_add (lockCount, std::memory_order_relaxed);
    }

    // The locks the framework takes on the audio thread, none of them ours: the VST3 wrapper takes
    // the processor's callback lock once per block it hands on (uncontended unless the host
    // suspends processing); for each parameter change handed in, it notifies the parameter's
    // listeners under the parameter's lock, and the parameter tree notifies its own under another
    // when the value really moved. So every block takes 1 lock, plus 1 or 2 per parameter change.
    static bool frameworkLocksAllowed (std::uint64_t blocks, std::uint64_t changes, std::uint64_t locks) noexcept
    {
        return locks >= blocks + changes && locks <= blocks + 2 * changes;
    }

    // The whole suite's figures.
    static AudioThreadTally& suite() noexcept;
};
