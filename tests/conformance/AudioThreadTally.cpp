#include "tests/conformance/AudioThreadTally.h"

#include <gtest/gtest.h>

#include <iostream>

AudioThreadTally& AudioThreadTally::suite() noexcept
{
    static AudioThreadTally tally;
    return tally;
}

namespace
{
// Prints the suite's figures once every test has run, and holds them to the audio thread's rules:
// nothing allocated, and no lock but the framework's (see frameworkLocksAllowed).
class SuiteTallyReport : public testing::Environment
{
public:
    void TearDown() override
    {
        const auto& tally = AudioThreadTally::suite();
        const auto blocks = tally.blocks.load(), changes = tally.parameterChanges.load(), locks = tally.locks.load();
        std::cout << "[ audio thread ] " << tally.calls << " process calls (" << blocks << " blocks handed on), "
                  << tally.samples << " samples, " << changes << " parameter changes; " << tally.allocations
                  << " allocations, " << locks << " mutex locks (the framework's: " << blocks << " callback locks and "
                  << locks - blocks << " listener locks for the parameter changes)" << std::endl;
        EXPECT_EQ (tally.allocations.load(), 0u);
        EXPECT_TRUE (AudioThreadTally::frameworkLocksAllowed (blocks, changes, locks));
    }
};

[[maybe_unused]] auto* const report = testing::AddGlobalTestEnvironment (new SuiteTallyReport);
}   // namespace
