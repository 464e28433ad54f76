// The factory presets as an LV2 host meets them: the host library (lilv) loads the product's
// bundle and its preset bundle, lists the presets related to the plug-in, and restores each one's
// state; the state it hands the plug-in is the product's saved block for that preset (the same
// block the VST3 preset file holds, which the conformance suite loads through the VST3 bundle).
#include "presets/FactoryPresets.h"
#include "processor/SectionRegistry.h"
#include "tests/host/BuiltBundles.h"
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
struct Product
{
    const char* target;
    int variantIndex;
    const char* lv2Uri;
};

const Product family[] = {
    { "TovrelTape", productVariants::tape, "https://tovrel.audio/plugins/brannoch-tape" },
    { "TovrelBody", productVariants::body, "https://tovrel.audio/plugins/brannoch-body" },
    { "TovrelSheen", productVariants::sheen, "https://tovrel.audio/plugins/brannoch-sheen" },
    { "TovrelAttack", productVariants::attack, "https://tovrel.audio/plugins/brannoch-attack" },
    { "TovrelDensity", productVariants::density, "https://tovrel.audio/plugins/brannoch-density" },
    { "TovrelHexleyMaster", productVariants::master, "https://tovrel.audio/plugins/brannoch-hexley-master" },
};

// The host's URI map.
struct UriMap
{
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle handle, const char* uri) {
                              auto& ids = static_cast<UriMap*> (handle)->ids;
                              return ids.emplace (uri, (LV2_URID) ids.size() + 1).first->second;
                          } };
    LV2_URID operator() (const std::string& uri) { return feature.map (feature.handle, uri.c_str()); }
};

// Stands in for the plug-in when lilv restores a state: asks for the property the plug-in's
// wrapper reads and keeps what lilv hands over, with its type.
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
        if (const auto* data = static_cast<const char*> (retrieve (state, reader.stateKey, &size, &reader.type, &flags)))
            reader.value.assign (data, strnlen (data, size));
        return LV2_STATE_SUCCESS;
    }

    static const void* extensionData (const char* uri)
    {
        static const LV2_State_Interface interface { nullptr, restore };
        return std::string (uri) == LV2_STATE__interface ? &interface : nullptr;
    }
};

std::string fileUri (const std::string& folder) { return "file://" + folder + "/"; }

std::string presetComponentState (const BuiltBundles& built, const FactoryPreset& preset)
{
    const auto file = readVst3Preset (juce::File (built.vst3Presets).getChildFile (juce::String (preset.name) + ".vstpreset"));
    const auto component = file.chunks.find ("Comp");
    if (component == file.chunks.end())
        return {};
    return { static_cast<const char*> (component->second.getData()), component->second.getSize() };
}

class Lv2Presets : public testing::TestWithParam<Product>
{
};

TEST_P (Lv2Presets, TheHostListsEachPresetAndRestoresItsState)
{
    const auto& product = GetParam();
    const auto& built = BuiltBundles::of (product.target);
    UriMap uris;

    std::unique_ptr<LilvWorld, decltype (&lilv_world_free)> world (lilv_world_new(), lilv_world_free);
    auto* w = world.get();
    for (const auto& bundle : { built.lv2, built.lv2Presets })
    {
        auto* uri = lilv_new_uri (w, fileUri (bundle).c_str());
        lilv_world_load_bundle (w, uri);
        lilv_node_free (uri);
    }

    auto* pluginUri = lilv_new_uri (w, product.lv2Uri);
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (w), pluginUri);
    ASSERT_NE (plugin, nullptr);

    auto* presetClass = lilv_new_uri (w, LV2_PRESETS__Preset);
    auto* labelProperty = lilv_new_uri (w, "http://www.w3.org/2000/01/rdf-schema#label");
    auto* related = lilv_plugin_get_related (plugin, presetClass);

    std::map<std::string, const LilvNode*> presetByLabel;
    LILV_FOREACH (nodes, i, related)
    {
        const auto* preset = lilv_nodes_get (related, i);
        lilv_world_load_resource (w, preset);
        if (auto* label = lilv_world_get (w, preset, labelProperty, nullptr))
        {
            presetByLabel[lilv_node_as_string (label)] = preset;
            lilv_node_free (label);
        }
    }

    // The framework's wrapper adds a preset of its own for the plug-in's one program, "Default".
    std::set<std::string> expected { "Default" }, listed;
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
        std::unique_ptr<LilvState, decltype (&lilv_state_free)> state (
            lilv_state_new_from_world (w, &uris.feature, presetByLabel.at (preset->name)), lilv_state_free);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (lilv_state_get_num_properties (state.get()), 1u);

        reader.value.clear();
        lilv_state_restore (state.get(), &instance, nullptr, nullptr, 0, nullptr);
        EXPECT_EQ (reader.type, uris (LV2_ATOM__String)) << "the plug-in's wrapper reads only a string";

        juce::MemoryBlock block;
        ASSERT_TRUE (block.fromBase64Encoding (reader.value));
        EXPECT_EQ (std::string (block.begin(), block.end()), presetComponentState (built, *preset));
    }

    lilv_nodes_free (related);
    lilv_node_free (labelProperty);
    lilv_node_free (presetClass);
    lilv_node_free (pluginUri);
}

INSTANTIATE_TEST_SUITE_P (Family, Lv2Presets, testing::ValuesIn (family),
                          [] (const auto& info) { return std::string (info.param.target); });
} // namespace
