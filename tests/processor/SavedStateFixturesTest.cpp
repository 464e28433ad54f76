// One saved state of each product, written by the build of 2026-12-17 and committed in
// fixtures/state/: they stand for the projects users have saved and are never rewritten. Each must
// restore to the values it was saved with, and saving again must give the same bytes.

#include "processor/shell/EmberFinish.h"
#include "processor/interface/SectionRegistry.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using Values = std::vector<std::pair<std::string, float>>;

struct SavedProduct
{
    int variant;
    Values values;   // every parameter of the product, none at its default
};

std::vector<SavedProduct> savedProducts()
{
    std::vector<SavedProduct> rows;
    for (size_t index = 0; index < sectionTable.size(); ++index)
        rows.push_back (
            { (int) index, { { sectionTable[index].amountId, 0.371f }, { sectionTable[index].enabledId, 0.0f } } });

    rows.push_back ({ -1,
                      { { "in", -7.25f },
                        { "weight", 0.12f },
                        { "ignite", 0.834f },
                        { "heat", 0.5f },
                        { "air", 0.999f },
                        { "punch", 0.007f },
                        { "out", 3.5f },
                        { "body_enabled", 0.0f },
                        { "density_enabled", 1.0f },
                        { "tape_enabled", 0.0f },
                        { "sheen_enabled", 1.0f },
                        { "attack_enabled", 0.0f },
                        { "limiter_enabled", 1.0f },
                        { "limiter_threshold", -12.34f },
                        { "limiter_release", 250.0f } } });
    return rows;
}

juce::File fixtureFor (const EmberFinish& processor)
{
    const auto name = processor.getName().fromLastOccurrenceOf (" ", false, false).toLowerCase();
    return juce::File (TOVREL_PROCESSOR_FIXTURES "/state").getChildFile (name + ".state");
}

juce::MemoryBlock stateOf (EmberFinish& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (EmberFinish& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// The block with an attribute on its root that this build does not know, as a later build may add.
juce::MemoryBlock withRootAttribute (const juce::MemoryBlock& block, const char* name, const char* value)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    xml->setAttribute (name, value);
    juce::MemoryBlock changed;
    juce::AudioProcessor::copyXmlToBinary (*xml, changed);
    return changed;
}

void expectValues (EmberFinish& processor, const Values& values)
{
    ASSERT_EQ (values.size(), (size_t) processor.getParameters().size())
        << "a parameter of " << processor.getName() << " has no saved value";
    for (const auto& [id, value] : values)
        EXPECT_NEAR (processor.getParameterTree().getRawParameterValue (id)->load(), value, 1e-4f)
            << processor.getName() << " " << id;
}

struct SavedStateFixture : testing::TestWithParam<SavedProduct>
{
};
}   // namespace

TEST_P (SavedStateFixture, RestoresEveryValueAndSavesTheSameBytesAgain)
{
    EmberFinish processor (GetParam().variant);
    const auto file = fixtureFor (processor);

    // Only a missing fixture is ever written (TOVREL_WRITE_MISSING_STATE_FIXTURES=1): existing ones
    // are the projects of users.
    if (! file.existsAsFile() && std::getenv ("TOVREL_WRITE_MISSING_STATE_FIXTURES") != nullptr)
    {
        for (const auto& [id, value] : GetParam().values)
            harness::setValue (processor, id.c_str(), value);
        file.replaceWithData (stateOf (processor).getData(), stateOf (processor).getSize());
    }

    juce::MemoryBlock saved;
    ASSERT_TRUE (file.loadFileAsData (saved)) << file.getFullPathName();

    restore (processor, saved);
    expectValues (processor, GetParam().values);
    EXPECT_EQ (stateOf (processor), saved);
}

// A later build may mark its saves with a format version on the root: this build must read such a
// block as it reads its own.
TEST_P (SavedStateFixture, ReadsABlockCarryingAFormatVersion)
{
    EmberFinish processor (GetParam().variant);
    juce::MemoryBlock saved;
    ASSERT_TRUE (fixtureFor (processor).loadFileAsData (saved));

    restore (processor, withRootAttribute (saved, "version", "2"));
    expectValues (processor, GetParam().values);
}

INSTANTIATE_TEST_SUITE_P (Products, SavedStateFixture, testing::ValuesIn (savedProducts()),
                          [] (const auto& info)
                          {
                              return info.param.variant < 0
                                  ? std::string ("Master")
                                  : std::string (sectionTable[(size_t) info.param.variant].displayName);
                          });
