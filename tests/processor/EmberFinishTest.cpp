/*
 * Pins down what a host sees of EmberFinish outside audio processing: names, bus layouts,
 * programs, fixed answers and parameter notifications. The variant passed to the constructor
 * selects one section, or the full chain when it is negative, and most tests build a fresh
 * processor for each variant they look at. Parameter values are read through the parameter tree
 * and through the cached pointers of getParamValues, which must lead to the same atomics.
 */
#include "processor/shell/EmberFinish.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// Builds a layout with exactly one bus each way; a disabled set still counts as a bus, unlike the
// empty layout tested separately.
juce::AudioProcessor::BusesLayout layoutOf (const Set& input, const Set& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

// Counts the host notifications a processor sends for parameter changes.
struct HostNotifications : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        // Records changes in the order they arrive, with the normalised value, so a test can check
        // order as well as number.
        changes.push_back ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<std::pair<int, float>> changes;
};
}   // namespace

TEST (EmberFinish, NamesPerVariant)
{
    // -7 stands in for negative variants other than -1: they give the full chain as well.
    const std::pair<int, const char*> rows[] = {
        { -1, "Tovrel Brannoch Hexley Master" }, { -7, "Tovrel Brannoch Hexley Master" },
        { 0, "Tovrel Brannoch Body" },           { 1, "Tovrel Brannoch Tape" },
        { 2, "Tovrel Brannoch Sheen" },          { 3, "Tovrel Brannoch Attack" },
        { 4, "Tovrel Brannoch Density" },
    };
    for (const auto& [variant, name] : rows)
        EXPECT_EQ (EmberFinish (variant).getName(), name) << variant;
}

TEST (EmberFinish, ParamValuesAreSetOnlyWhereTheVariantHasTheParameter)
{
    // Which of the twelve cached values each variant sets: slot and 6 + slot of its own row.
    const std::pair<int, std::vector<size_t>> rows[] = {
        { 0, { 1, 7 } },  { 1, { 3, 9 } }, { 2, { 4, 10 } },
        { 3, { 5, 11 } }, { 4, { 2, 8 } }, { -1, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
    };
    for (const auto& [variant, setIndexes] : rows)
    {
        EmberFinish processor (variant);
        const auto& values = processor.getParamValues();
        for (size_t i = 0; i < values.size(); ++i)
        {
            const bool expectSet = std::find (setIndexes.begin(), setIndexes.end(), i) != setIndexes.end();
            EXPECT_EQ (values[i] != nullptr, expectSet) << "variant " << variant << " index " << i;
        }
    }
}

TEST (EmberFinish, FullChainParamValuesPointAtTheirIds)
{
    EmberFinish processor (-1);
    // Index 0 and index 6 are the in and out gains; for slots 1 to 5, index 6 + slot is the switch
    // of the section whose amount sits at slot, such as heat at 3 and tape_enabled at 9.
    const char* ids[] = { "in",  "weight",       "ignite",          "heat",         "air",           "punch",
                          "out", "body_enabled", "density_enabled", "tape_enabled", "sheen_enabled", "attack_enabled" };
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ (processor.getParamValues()[i], processor.getParameterTree().getRawParameterValue (ids[i])) << ids[i];
}

TEST (EmberFinish, BusLayouts)
{
    struct Row
    {
        Set input, output;
        bool accepted;
        const char* what;
    };
    // Only mono to mono and stereo to stereo are accepted; matching sides alone are not enough, as
    // the three-channel and disabled rows show.
    const Row rows[] = {
        { Set::mono(), Set::mono(), true, "mono/mono" },
        { Set::stereo(), Set::stereo(), true, "stereo/stereo" },
        { Set::mono(), Set::stereo(), false, "mono/stereo" },
        { Set::stereo(), Set::mono(), false, "stereo/mono" },
        { Set::disabled(), Set::disabled(), false, "both disabled" },
        { Set::stereo(), Set::disabled(), false, "output disabled" },
        { Set::createLCR(), Set::createLCR(), false, "three channels" },
        { Set::quadraphonic(), Set::quadraphonic(), false, "four channels" },
        { Set::create5point1(), Set::create5point1(), false, "surround" },
    };

    EmberFinish processor (1);
    for (const auto& row : rows)
        EXPECT_EQ (processor.isBusesLayoutSupported (layoutOf (row.input, row.output)), row.accepted) << row.what;

    // An empty layout has no bus 0 to look at, so it must be refused as well.
    EXPECT_FALSE (processor.isBusesLayoutSupported ({})) << "no buses at all";
}

TEST (EmberFinish, DeclaresOneStereoBusEachWay)
{
    EmberFinish processor (1);
    // ASSERT ends the test here if a bus is missing, before getBus (..., 0) is dereferenced below.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (EmberFinish, FixedAnswers)
{
    for (int variant : { -1, 1 })
    {
        EmberFinish processor (variant);
        EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
        EXPECT_FALSE (processor.acceptsMidi());
        EXPECT_FALSE (processor.producesMidi());
        EXPECT_FALSE (processor.hasEditor()) << "the panel belongs to the products";
        EXPECT_EQ (processor.getNumPrograms(), 1);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (processor.getProgramName (0), "Default");
        EXPECT_EQ (processor.getProgramName (1), "");
        EXPECT_EQ (processor.getBypassParameter(), nullptr);
    }
}

TEST (EmberFinish, ProgramZeroResetsMovedParametersAndTellsTheHost)
{
    EmberFinish processor (-1);
    auto& tree = processor.getParameterTree();
    tree.getParameter ("heat")->setValueNotifyingHost (0.7f);
    tree.getParameter ("limiter_enabled")->setValueNotifyingHost (1.0f);

    // Added after the two moves above, so that only what setCurrentProgram sends is recorded.
    HostNotifications host;
    processor.addListener (&host);
    processor.setCurrentProgram (1);
    EXPECT_TRUE (host.changes.empty()) << "program 1 does not exist";
    EXPECT_FLOAT_EQ (tree.getRawParameterValue ("heat")->load(), 0.7f);

    processor.setCurrentProgram (0);
    // host is destroyed before processor, so it has to be taken off the listener list while both
    // still exist.
    processor.removeListener (&host);

    EXPECT_EQ (tree.getRawParameterValue ("heat")->load(), 0.0f);
    EXPECT_EQ (tree.getRawParameterValue ("limiter_enabled")->load(), 0.0f);
    // Parameters already at their default send nothing. ASSERT also protects the two indexed reads
    // that follow.
    ASSERT_EQ (host.changes.size(), 2u) << "only the two moved parameters are notified";
    // Notifications come in parameter order, heat at index 3 before limiter_enabled at 12, just
    // behind the twelve cached ones.
    EXPECT_EQ (host.changes[0], std::make_pair (3, 0.0f));
    EXPECT_EQ (host.changes[1], std::make_pair (12, 0.0f));
}

TEST (EmberFinish, ProgramNameCannotBeChanged)
{
    EmberFinish processor (1);
    processor.changeProgramName (0, "Mine");
    EXPECT_EQ (processor.getProgramName (0), "Default");
}
