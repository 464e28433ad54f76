// The factory presets as an LV2 host meets them: the host library (lilv) loads the product's
// bundle and its preset bundle, lists the presets related to the plug-in, and restores each one's
// state; the state it hands the plug-in is the product's saved block for that preset (the same
// block the VST3 preset file holds, which the conformance suite loads through the VST3 bundle).
// Each preset also carries the value of every parameter's control port, for hosts that apply
// presets as port values.
#include "presets/FactoryPresets.h"
#include "processor/interface/SectionRegistry.h"
#include "tests/host/BuiltBundles.h"
#include "tests/host/Lv2Host.h"
#include "tests/host/Vst3PresetFile.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <map>
#include <memory>
#include <set>

namespace
{
// Stands in for the plug-in when lilv restores a state: asks for the property the plug-in
// reads and keeps what lilv hands over, with its type.
struct StateReader
{
    LV2_URID stateKey = 0;
    std::string value;
    LV2_URID type = 0;

    static LV2_State_Status restore (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                                     uint32_t, const LV2_Feature* const*)
    {
        auto& reader = *static_cast<StateReader*> (handle);
        size_t size = 0;
        uint32_t flags = 0;
        if (const auto* data = static_cast<const char*> (
                retrieve (state, reader.stateKey, &size, &reader.type, &flags)))
            reader.value.assign (data, strnlen (data, size));
        return LV2_STATE_SUCCESS;
    }

    static const void* extensionData (const char* uri)
    {
        static const LV2_State_Interface interface {
            nullptr, restore
        };
        return std::string (uri) == LV2_STATE__interface ? &interface : nullptr;
    }
};

std::string presetComponentState (const BuiltBundles& built, const FactoryPreset& preset)
{
    const auto file = readVst3Preset (
        juce::File (built.vst3Presets).getChildFile (juce::String (preset.name) + ".vstpreset"));
    const auto component = file.chunks.find ("Comp");
    if (component == file.chunks.end())
        return {};
    return { static_cast<const char*> (component->second.getData()), component->second.getSize() };
}

class Lv2Presets : public testing::TestWithParam<Lv2Product>
{
};

TEST_P (Lv2Presets, TheHostListsEachPresetAndRestoresItsState)
{
    const auto& product = GetParam();
    const auto& built = BuiltBundles::of (product.target);
    const Lv2World world (product);
    UriMap uris;
    const auto& presetByLabel = world.presets();

    // Only the factory presets: the framework's "Default" program is no preset of its own.
    std::set<std::string> expected, listed;
    for (const auto* preset : presetsOf (product.variantIndex))
        expected.insert (preset->name);
    for (const auto& entry : presetByLabel)
        listed.insert (entry.first);
    EXPECT_EQ (listed, expected);

    StateReader reader;
    reader.stateKey = uris (std::string (product.lv2Uri) + ":StateString");
    LV2_Descriptor descriptor {};
    descriptor.extension_data = StateReader::extensionData;
    LilvInstance instance { &descriptor, &reader, nullptr };

    for (const auto* preset : presetsOf (product.variantIndex))
    {
        SCOPED_TRACE (preset->name);
        ASSERT_EQ (presetByLabel.count (preset->name), 1u);
        std::unique_ptr<LilvState, decltype (&lilv_state_free)>
            state (lilv_state_new_from_world (world.world(), &uris.feature, presetByLabel.at (preset->name)),
                   lilv_state_free);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (lilv_state_get_num_properties (state.get()), 1u);

        reader.value.clear();
        lilv_state_restore (state.get(), &instance, nullptr, nullptr, 0, nullptr);
        EXPECT_EQ (reader.type, uris (LV2_ATOM__String)) << "the plug-in reads only a string";

        juce::MemoryBlock block;
        ASSERT_TRUE (block.fromBase64Encoding (reader.value));
        EXPECT_EQ (std::string (block.begin(), block.end()), presetComponentState (built, *preset));
    }
}

TEST_P (Lv2Presets, EachPresetCarriesEveryParametersPortValue)
{
    const auto& product = GetParam();
    const Lv2World world (product);
    UriMap uris;

    std::map<std::string, float> defaults;
    for (const auto& port : world.controlPorts())
        if (port.isInput && port.symbol != "enabled")
            defaults[port.symbol] = port.defaultValue;

    for (const auto* preset : presetsOf (product.variantIndex))
    {
        SCOPED_TRACE (preset->name);
        const auto state = world.presetState (preset->name, uris);
        ASSERT_NE (state, nullptr);

        std::map<std::string, float> carried;
        lilv_state_emit_port_values (
            state.get(),
            [] (const char* symbol, void* user, const void* value, uint32_t size, uint32_t)
            {
                if (size == sizeof (float))
                    (*static_cast<std::map<std::string, float>*> (user))[symbol] = *static_cast<const float*> (value);
            },
            &carried);

        auto expected = defaults;
        for (const auto& value : preset->values)
            expected.at (value.id) = (float) value.value;
        EXPECT_EQ (carried, expected);
    }
}

INSTANTIATE_TEST_SUITE_P (Family, Lv2Presets, testing::ValuesIn (lv2Family),
                          [] (const auto& info) { return std::string (info.param.target); });
}   // namespace
