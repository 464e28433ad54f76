/*
 * Checks the factory presets from table to processor. Each is applied to a fresh processor of its
 * own product, faulty ones must be refused with a message naming preset and fault, and a preset
 * turned into saved state must restore and save again unchanged. Lookup by name and the slug are
 * tested last.
 */
#include "presets/FactoryPresets.h"
#include "presets/PresetState.h"
#include "processor/shell/EmberFinish.h"
#include "processor/interface/SectionRegistry.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using productVariants::tape;

// The parameter holds a normalised 0..1 value; this converts it to the units presets are written
// in. The id must exist in the processor's product, as the pointer is used unchecked.
float valueOf (EmberFinish& processor, const char* id)
{
    return processor.getParameterTree().getParameter (id)->convertFrom0to1 (
        processor.getParameterTree().getParameter (id)->getValue());
}

// The table's own presets: every one applies to its product, and within a product no two share a
// name or a URI/file name (hosts would list one and hide the other).
TEST (FactoryPresets, EachAppliesToItsProductUnderANameOfItsOwn)
{
    // Keys pair the product index with the text, so different products may use the same name or
    // slug.
    std::set<std::pair<int, std::string>> names, slugs;

    for (const auto& preset : factoryPresets())
    {
        SCOPED_TRACE (preset.name);
        EmberFinish processor (preset.variantIndex);
        EXPECT_NO_THROW (applyPreset (processor, preset));
        EXPECT_TRUE (names.insert ({ preset.variantIndex, preset.name }).second) << "name used twice";
        EXPECT_TRUE (slugs.insert ({ preset.variantIndex, presetSlug (preset) }).second) << "slug used twice";
        EXPECT_FALSE (presetSlug (preset).empty());
    }
}

// One row of the refusal table: fault becomes the test's name, and message is the text expected
// somewhere after the preset's name in the error.
struct FaultyPreset
{
    const char* fault;
    FactoryPreset preset;
    const char* message;
};

const FaultyPreset faultyPresets[] = {
    { "unknown id", { tape, "A", "", { { "gain", 1.0 } } }, "has no parameter \"gain\"" },
    { "another product's id", { tape, "B", "", { { "air", 0.5 } } }, "has no parameter \"air\"" },
    { "id twice", { tape, "C", "", { { "heat", 0.5 }, { "heat", 0.6 } } }, "sets \"heat\" twice" },
    { "above the range", { tape, "D", "", { { "heat", 1.5 } } }, "\"heat\" cannot hold 1.5" },
    { "between steps", { tape, "E", "", { { "heat", 0.0005 } } }, "\"heat\" cannot hold" },
    { "switch half on", { tape, "F", "", { { "tape_enabled", 0.5 } } }, "\"tape_enabled\" cannot hold 0.5" },
    { "full chain preset", { fullChainVariant, "G", "", { { "heat", 0.5 } } }, "belongs to another product" },
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// FaultyPreset; otherwise failures would not print the fault's text.
void PrintTo (const FaultyPreset& row, std::ostream* out)
{
    *out << row.fault;
}

class FaultyPresets : public testing::TestWithParam<FaultyPreset>
{
};

TEST_P (FaultyPresets, AreRefusedNamingThePresetAndTheFault)
{
    EmberFinish processor (tape);
    try
    {
        applyPreset (processor, GetParam().preset);
        FAIL() << "accepted";
    }
    catch (const std::invalid_argument& error)
    {
        const std::string message = error.what();
        // Finding the prefix at position 0 means the message starts with it, for example preset
        // "A": for the first row.
        EXPECT_EQ (message.rfind ("preset \"" + std::string (GetParam().preset.name) + "\": ", 0), 0u) << message;
        EXPECT_NE (message.find (GetParam().message), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P (Table, FaultyPresets, testing::ValuesIn (faultyPresets),
                          [] (const auto& info)
                          {
                              // GoogleTest allows only letters, digits and underscores here, so
                              // "another product's id" becomes another_products_id.
                              std::string name = info.param.fault;
                              std::replace (name.begin(), name.end(), ' ', '_');
                              name.erase (std::remove (name.begin(), name.end(), '\''), name.end());
                              return name;
                          });

// A preset is a whole setting: what it does not name goes back to its default, whatever the
// product held before.
TEST (PresetState, ParametersThePresetDoesNotNameReturnToTheirDefaults)
{
    EmberFinish processor (fullChainVariant);
    // Moves every parameter to a quarter of its range first, so that one the preset forgets to
    // reset can show up as a wrong value.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (0.25f);

    applyPreset (processor, *findPreset (fullChainVariant, "tape only"));

    EXPECT_FLOAT_EQ (valueOf (processor, "heat"), 0.5f);
    EXPECT_NEAR (valueOf (processor, "out"), -2.3f, 1.0e-5f);
    EXPECT_EQ (valueOf (processor, "weight"), 0.0f);
    EXPECT_NEAR (valueOf (processor, "in"), 0.0f, 1.0e-5f);   // the range's float arithmetic: 2e-6 dB
    EXPECT_EQ (valueOf (processor, "limiter_enabled"), 0.0f);
    EXPECT_EQ (valueOf (processor, "limiter_threshold"), -2.0f);
    EXPECT_EQ (valueOf (processor, "tape_enabled"), 1.0f);
    EXPECT_EQ (valueOf (processor, "body_enabled"), 0.0f);
}

TEST (PresetState, IsTheStateTheProductSavesAndRestores)
{
    const auto& preset = *findPreset (fullChainVariant, "Loud Master");
    const auto state = presetState (preset);

    EmberFinish restored (fullChainVariant);
    // Restoring returns no result, so the values are read back as well: matching bytes alone would
    // not show that the parameters took them. The processor must be of the preset's own product.
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (valueOf (restored, "in"), 3.0f, 1.0e-5f);
    EXPECT_EQ (valueOf (restored, "limiter_enabled"), 1.0f);
    EXPECT_EQ (valueOf (restored, "limiter_release"), 60.0f);

    juce::MemoryBlock savedAgain;
    restored.getStateInformation (savedAgain);
    EXPECT_TRUE (savedAgain == state);
}

TEST (FactoryPresets, AreFoundByNameInAnyLetterCaseWithinTheirProductOnly)
{
    // "Loud Master" exists, but in the full chain product, and "Warm" is only the start of a name;
    // neither may match.
    EXPECT_NE (findPreset (tape, "WARM bus"), nullptr);
    EXPECT_EQ (findPreset (tape, "Loud Master"), nullptr);
    EXPECT_EQ (findPreset (tape, "Warm"), nullptr);
    EXPECT_EQ (presetSlug (*findPreset (fullChainVariant, "Hip-Hop Master")), "hip-hop-master");
}
}   // namespace
