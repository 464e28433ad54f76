/*
 * Pins down the parameters that a host sees: their ids, names, order, defaults, ranges and text.
 * The list tests flatten a processor's parameters into plain records and compare them by position,
 * so a reordering fails just as a renaming does. The other tests look parameters up by id in the
 * tree and check conversion between plain values, the normalised 0 to 1 form and text.
 */
#include "processor/shell/EmberFinish.h"

#include <gtest/gtest.h>

namespace
{
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float defaultValue;
    float normalisedDefault;
};

// Owns its strings, unlike the expected rows, which point at literals: the names come from
// temporary JUCE strings that are gone once the record is built.
struct ListedParameter
{
    std::string id, name;
    float defaultValue, normalisedDefault;
};

// JUCE reports a parameter's default in normalised form, so the plain default is got by converting
// it back through the range. This relies on the parameters being ranged ones.
std::vector<ListedParameter> listed (EmberFinish& processor)
{
    std::vector<ListedParameter> result;
    for (auto* p : processor.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        result.push_back ({ ranged->paramID.toStdString(), p->getName (100).toStdString(),
                            ranged->convertFrom0to1 (p->getDefaultValue()), p->getDefaultValue() });
    }
    return result;
}

void expectSameList (const std::vector<ExpectedParameter>& expected, EmberFinish& processor)
{
    const auto actual = listed (processor);
    // The sizes must match before the loop indexes both lists. A fatal assertion leaves only this
    // helper, so a caller that loops over variants goes on to the next one.
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].id);
        EXPECT_EQ (actual[i].id, expected[i].id);
        EXPECT_EQ (actual[i].name, expected[i].name);
        EXPECT_NEAR (actual[i].defaultValue, expected[i].defaultValue, 1e-5);
        EXPECT_NEAR (actual[i].normalisedDefault, expected[i].normalisedDefault, 1e-6);
    }
}

// The default of 100 in a range of 1 to 1000 lies at 99 / 999 of the span; raised to the skew of
// 0.35 that is about 0.445.
const float releaseDefaultNormalised = std::pow (99.0f / 999.0f, 0.35f);
}   // namespace

TEST (ParameterLayout, SingleSectionProductsListAmountThenSwitch)
{
    // The row index is the variant number, and this order differs from the full chain's, where
    // "ignite" comes second instead of last.
    const std::vector<std::vector<ExpectedParameter>> expected {
        { { "weight", "Body", 0, 0 }, { "body_enabled", "Body Enabled", 1, 1 } },
        { { "heat", "Tape", 0, 0 }, { "tape_enabled", "Tape Enabled", 1, 1 } },
        { { "air", "Sheen", 0, 0 }, { "sheen_enabled", "Sheen Enabled", 1, 1 } },
        { { "punch", "Attack", 0, 0 }, { "attack_enabled", "Attack Enabled", 1, 1 } },
        { { "ignite", "Density", 0, 0 }, { "density_enabled", "Density Enabled", 1, 1 } },
    };

    for (int variant = 0; variant < 5; ++variant)
    {
        SCOPED_TRACE (variant);
        EmberFinish processor (variant);
        expectSameList (expected[(size_t) variant], processor);
    }
}

TEST (ParameterLayout, FullChainListsFifteenInSlotOrder)
{
    EmberFinish processor (-1);
    // Order matters here: amounts lie between the two gains, and the switches follow in the same
    // section order. The gains run from -24 to 24, so 0 dB is 0.5; the threshold's -2 is 28 / 30
    // of the way from -30 to 0.
    expectSameList ({ { "in", "Input (dB)", 0, 0.5f },
                      { "weight", "Body", 0, 0 },
                      { "ignite", "Density", 0, 0 },
                      { "heat", "Tape", 0, 0 },
                      { "air", "Sheen", 0, 0 },
                      { "punch", "Attack", 0, 0 },
                      { "out", "Output (dB)", 0, 0.5f },
                      { "body_enabled", "Body Enabled", 1, 1 },
                      { "density_enabled", "Density Enabled", 1, 1 },
                      { "tape_enabled", "Tape Enabled", 1, 1 },
                      { "sheen_enabled", "Sheen Enabled", 1, 1 },
                      { "attack_enabled", "Attack Enabled", 1, 1 },
                      { "limiter_enabled", "Limiter Enabled", 0, 0 },
                      { "limiter_threshold", "Limiter Threshold", -2, 28.0f / 30.0f },
                      { "limiter_release", "Limiter Release", 100, releaseDefaultNormalised } },
                    processor);
}

TEST (ParameterLayout, RangesStepsAndVersionHints)
{
    struct Row
    {
        const char* id;
        float start, end, interval, skew;
    };
    const Row rows[] = {
        { "in", -24, 24, 0.001f, 1 },
        { "heat", 0, 1, 0.001f, 1 },
        { "out", -24, 24, 0.001f, 1 },
        { "limiter_threshold", -30, 0, 0.01f, 1 },
        { "limiter_release", 1, 1000, 1, 0.35f },
    };

    EmberFinish processor (-1);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.getParameterTree().getParameter (row.id));
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->range.start, row.start);
        EXPECT_EQ (parameter->range.end, row.end);
        EXPECT_FLOAT_EQ (parameter->range.interval, row.interval);
        EXPECT_FLOAT_EQ (parameter->range.skew, row.skew);
        EXPECT_FALSE (parameter->range.symmetricSkew);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_EQ (parameter->getLabel(), juce::String());
    }
    EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (processor.getParameterTree().getParameter ("limiter_enabled"))
                   ->getVersionHint(),
               1);
}

TEST (ParameterLayout, HostHalfwayReleaseSnapsNear139)
{
    EmberFinish processor (-1);
    auto* release = processor.getParameterTree().getParameter ("limiter_release");
    // Halfway gives 0.5 to the power 1 / 0.35, about 0.138, and 1 + 999 * 0.138 is about 138.9,
    // which the step of 1 snaps to 139.
    release->setValueNotifyingHost (0.5f);
    const float value = processor.getParameterTree().getRawParameterValue ("limiter_release")->load();
    EXPECT_EQ (value, std::round (value));
    EXPECT_NEAR (value, 139.0f, 1.0f);
}

TEST (ParameterLayout, DefaultTextAndTextToValue)
{
    struct Row
    {
        const char* id;
        float value;
        const char* text;
    };
    // The decimals follow each range's step: three for 0.001, two for 0.01 and none for 1.
    // Switches print as words.
    const Row printed[] = {
        { "heat", 0.0f, "0.000" },
        { "in", 0.0f, "0.000" },
        { "limiter_threshold", -2.0f, "-2.00" },
        { "limiter_release", 100.0f, "100" },
        { "tape_enabled", 1.0f, "On" },
        { "limiter_enabled", 0.0f, "Off" },
    };

    EmberFinish processor (-1);
    for (const auto& row : printed)
    {
        SCOPED_TRACE (row.id);
        auto* p = processor.getParameterTree().getParameter (row.id);
        EXPECT_EQ (p->getText (p->convertTo0to1 (row.value), 100), row.text);
    }

    struct Entered
    {
        const char* id;
        const char* text;
        float value;
    };
    // Switches take words in either case as well as numbers, and a number other than 0, such as 3,
    // counts as on.
    const Entered entered[] = {
        { "heat", "0.25", 0.25f },    { "in", "-6.5", -6.5f },      { "limiter_threshold", "-12.34", -12.34f },
        { "tape_enabled", "off", 0 }, { "tape_enabled", "YES", 1 }, { "tape_enabled", "False", 0 },
        { "tape_enabled", "3", 1 },   { "tape_enabled", "0", 0 },
    };
    for (const auto& row : entered)
    {
        SCOPED_TRACE (std::string (row.id) + " <- " + row.text);
        auto* p = processor.getParameterTree().getParameter (row.id);
        EXPECT_NEAR (p->convertFrom0to1 (p->getValueForText (row.text)), row.value, 1e-4);
    }
}

TEST (ParameterLayout, TextIsCutToTheHostsLength)
{
    EmberFinish processor (-1);
    auto* p = processor.getParameterTree().getParameter ("limiter_threshold");
    // The full text is "-2.00"; a limit of 3 cuts it after the point, with no rounding or tidying.
    EXPECT_EQ (p->getText (p->getDefaultValue(), 3), "-2.");
}
