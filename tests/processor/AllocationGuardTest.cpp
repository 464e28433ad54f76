// The audio thread never allocates or locks: processBlock for every variant, with everything
// that can run switched on, ramps running, blocks longer than the prepared size, the panel
// showing and the host's bypass switched on and off.
#include "tests/support/AudioThreadCounters.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <mutex>

TEST (AllocationGuard, TheCountersSeeAllocationsAndLocks)
{
    std::mutex mutex;
    juce::CriticalSection section;
    size_t allocations = 0, locks = 0;
    {
        AudioThreadCounters counters;
        int* volatile allocated = new int (1);   // volatile, or the pair may be optimised away
        delete allocated;
        mutex.lock();
        mutex.unlock();
        {
            const juce::ScopedLock lock (section);
        }
        allocations = counters.allocations();
        locks = counters.locks();
    }
    EXPECT_EQ (allocations, 1u);
    EXPECT_EQ (locks, 2u);
}

TEST (AllocationGuard, ProcessBlockNeitherAllocatesNorLocks)
{
    for (int variant : { -1, 0, 1, 2, 3, 4 })
        for (bool mono : { false, true })
        {
            EmberFinish processor (variant);
            if (mono)
                harness::useMonoLayout (processor);
            harness::prepareWithEverythingOn (processor, 48000.0, 256);

            const int channels = mono ? 1 : 2;
            auto buffer = harness::noiseBuffer (channels, 1000, 1.2f);
            harness::process (processor, buffer);   // the first block after prepare

            std::vector<juce::RangedAudioParameter*> amounts;
            for (const char* id : { "weight", "ignite", "heat", "air", "punch" })
                if (auto* p = processor.getParameterTree().getParameter (id))
                    amounts.push_back (p);

            for (int block = 0; block < 12; ++block)
            {
                // Parameter moves start ramps and switch the limiter; they are the host's calls,
                // made before the counted scope.
                for (auto* p : amounts)
                    p->setValueNotifyingHost (block % 3 == 0 ? 0.0f : 0.8f);
                if (variant < 0)
                    harness::setValue (processor, "limiter_enabled", block % 4 == 1 ? 0.0f : 1.0f);

                size_t allocations = 0, locks = 0;
                {
                    AudioThreadCounters counters;
                    if (block % 5 >= 3)
                        harness::processBypassed (processor, buffer);
                    else
                        harness::process (processor, buffer);
                    allocations = counters.allocations();
                    locks = counters.locks();
                }
                EXPECT_EQ (allocations, 0u)
                    << "variant " << variant << (mono ? " mono" : " stereo") << ", block " << block;
                EXPECT_EQ (locks, 0u) << "variant " << variant << (mono ? " mono" : " stereo") << ", block " << block;
            }
        }
}
