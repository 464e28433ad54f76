#include "tests/host/Lv2Host.h"

#include "processor/interface/SectionRegistry.h"
#include "tests/host/BuiltBundles.h"

#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>

#include <cmath>
#include <optional>
#include <stdexcept>

const std::vector<Lv2Product> lv2Family {
    { "TovrelTape", productVariants::tape, "https://tovrel.audio/plugins/brannoch-tape" },
    { "TovrelBody", productVariants::body, "https://tovrel.audio/plugins/brannoch-body" },
    { "TovrelSheen", productVariants::sheen, "https://tovrel.audio/plugins/brannoch-sheen" },
    { "TovrelAttack", productVariants::attack, "https://tovrel.audio/plugins/brannoch-attack" },
    { "TovrelDensity", productVariants::density, "https://tovrel.audio/plugins/brannoch-density" },
    { "TovrelHexleyMaster", productVariants::master, "https://tovrel.audio/plugins/brannoch-hexley-master" },
};

std::string UriMap::uriOf (LV2_URID id) const
{
    for (const auto& [uri, mapped] : ids)
        if (mapped == id)
            return uri;
    return {};
}

std::string fileUri (const std::string& folder) { return "file://" + folder + "/"; }

namespace
{
// A node the caller owns, freed with the scope.
struct OwnedNode
{
    OwnedNode (LilvWorld* world, const char* uri) : node (lilv_new_uri (world, uri)) {}
    ~OwnedNode() { lilv_node_free (node); }
    OwnedNode (const OwnedNode&) = delete;
    OwnedNode& operator= (const OwnedNode&) = delete;
    LilvNode* node;
};

// Atoms are padded to 64 bits.
size_t padded (size_t size) { return (size + 7) & ~size_t (7); }

// Events in a sequence, and properties in an object, sit one after another from `first` to `end`,
// each a header and a body padded to 64 bits.
template <typename Item, typename BodySize, typename Visit>
void forEachPadded (const void* first, const void* end, BodySize&& bodySize, Visit&& visit)
{
    auto* position = static_cast<const char*> (first);
    while (position + sizeof (Item) <= static_cast<const char*> (end))
    {
        const auto& item = *reinterpret_cast<const Item*> (position);
        visit (item);
        position += sizeof (Item) + padded (bodySize (item));
    }
}

template <typename Visit>
void forEachEvent (const LV2_Atom_Sequence& sequence, Visit&& visit)
{
    forEachPadded<LV2_Atom_Event> (
        &sequence.body + 1, reinterpret_cast<const char*> (&sequence.body) + sequence.atom.size,
        [] (const LV2_Atom_Event& event) { return event.body.size; }, [&] (const LV2_Atom_Event& event) { visit (event.body); });
}

template <typename Visit>
void forEachProperty (const LV2_Atom_Object& object, Visit&& visit)
{
    forEachPadded<LV2_Atom_Property_Body> (
        &object.body + 1, reinterpret_cast<const char*> (&object.body) + object.atom.size,
        [] (const LV2_Atom_Property_Body& property) { return property.value.size; }, visit);
}

// Room for a patch:Set of every parameter many times over.
constexpr size_t atomBufferWords = 8192;
} // namespace

Lv2World::Lv2World (const Lv2Product& product) : lilvWorld (lilv_world_new())
{
    const auto& built = BuiltBundles::of (product.target);
    for (const auto& bundle : { built.lv2, built.lv2Presets })
    {
        OwnedNode uri (lilvWorld, fileUri (bundle).c_str());
        lilv_world_load_bundle (lilvWorld, uri.node);
    }

    OwnedNode pluginUri (lilvWorld, product.lv2Uri);
    lilvPlugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (lilvWorld), pluginUri.node);
    if (lilvPlugin == nullptr)
        throw std::runtime_error (std::string ("the host finds no plug-in ") + product.lv2Uri);

    OwnedNode presetClass (lilvWorld, LV2_PRESETS__Preset);
    OwnedNode labelProperty (lilvWorld, "http://www.w3.org/2000/01/rdf-schema#label");
    related = lilv_plugin_get_related (lilvPlugin, presetClass.node);
    LILV_FOREACH (nodes, i, related)
    {
        const auto* preset = lilv_nodes_get (related, i);
        lilv_world_load_resource (lilvWorld, preset);
        if (auto* label = lilv_world_get (lilvWorld, preset, labelProperty.node, nullptr))
        {
            presetByLabel[lilv_node_as_string (label)] = preset;
            lilv_node_free (label);
        }
    }
}

Lv2World::~Lv2World()
{
    lilv_nodes_free (related);
    lilv_world_free (lilvWorld);
}

std::map<std::string, float> Lv2World::parameterDefaults() const
{
    OwnedNode parameterClass (lilvWorld, LV2_CORE_PREFIX "Parameter");
    OwnedNode type (lilvWorld, "http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    OwnedNode defaultProperty (lilvWorld, LV2_CORE__default);

    std::map<std::string, float> defaults;
    auto* parameters = lilv_world_find_nodes (lilvWorld, nullptr, type.node, parameterClass.node);
    LILV_FOREACH (nodes, i, parameters)
    {
        const auto* parameter = lilv_nodes_get (parameters, i);
        if (auto* value = lilv_world_get (lilvWorld, parameter, defaultProperty.node, nullptr))
        {
            defaults[lilv_node_as_uri (parameter)] = lilv_node_as_float (value);
            lilv_node_free (value);
        }
    }
    lilv_nodes_free (parameters);
    return defaults;
}

Lv2Instance::Lv2Instance (const Lv2World& world, UriMap& urisIn, double sampleRate, int blockSizeIn)
    : uris (urisIn), blockSize (blockSizeIn), controlInput (atomBufferWords), notifyOutput (atomBufferWords),
      maxBlock (blockSizeIn)
{
    options[0] = { LV2_OPTIONS_INSTANCE, 0, uris (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), uris (LV2_ATOM__Int), &maxBlock };
    features[0] = { LV2_URID__map, &uris.feature };
    features[1] = { LV2_OPTIONS__options, options };
    features[2] = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* hostFeatures[] { &features[0], &features[1], &features[2], nullptr };

    instance = lilv_plugin_instantiate (world.plugin(), sampleRate, hostFeatures);
    if (instance == nullptr)
        throw std::runtime_error ("the plug-in refuses to be instantiated");

    connectPorts (world);
    lilv_instance_activate (instance);
}

Lv2Instance::~Lv2Instance()
{
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
}

void Lv2Instance::connectPorts (const Lv2World& world)
{
    auto* lilvWorld = world.world();
    OwnedNode audioPort (lilvWorld, LV2_CORE__AudioPort), controlPort (lilvWorld, LV2_CORE__ControlPort),
        inputPort (lilvWorld, LV2_CORE__InputPort);

    const auto numPorts = lilv_plugin_get_num_ports (world.plugin());
    std::vector<float> defaults (numPorts, 0.0f);
    lilv_plugin_get_port_ranges_float (world.plugin(), nullptr, nullptr, defaults.data());
    controlValues.assign (numPorts, 0.0f);
    audioBuffers.reserve (numPorts);

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (world.plugin(), index);
        if (lilv_port_is_a (world.plugin(), port, audioPort.node))
        {
            audioBuffers.emplace_back ((size_t) blockSize, 0.0f);
            lilv_instance_connect_port (instance, index, audioBuffers.back().data());
        }
        else if (lilv_port_is_a (world.plugin(), port, controlPort.node))
        {
            controlValues[index] = std::isnan (defaults[index]) ? 0.0f : defaults[index];
            lilv_instance_connect_port (instance, index, &controlValues[index]);
        }
        else if (lilv_port_is_a (world.plugin(), port, inputPort.node))
        {
            lilv_instance_connect_port (instance, index, controlInput.data());
        }
        else
        {
            lilv_instance_connect_port (instance, index, notifyOutput.data());
        }
    }
    clearControlSequence();
}

void Lv2Instance::clearControlSequence()
{
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (controlInput.data());
    sequence->atom.type = uris (LV2_ATOM__Sequence);
    sequence->atom.size = sizeof (LV2_Atom_Sequence_Body);
    sequence->body.unit = 0;
    sequence->body.pad = 0;
}

void Lv2Instance::setParameterWithNextBlock (const std::string& uri, float value)
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, &uris.feature);
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (controlInput.data()), controlInput.size() * sizeof (uint64_t));
    LV2_Atom_Forge_Frame sequenceFrame, objectFrame;
    lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
    lv2_atom_forge_frame_time (&forge, 0);
    lv2_atom_forge_object (&forge, &objectFrame, 0, uris (LV2_PATCH__Set));
    lv2_atom_forge_key (&forge, uris (LV2_PATCH__property));
    lv2_atom_forge_urid (&forge, uris (uri));
    lv2_atom_forge_key (&forge, uris (LV2_PATCH__value));
    lv2_atom_forge_float (&forge, value);
    lv2_atom_forge_pop (&forge, &objectFrame);
    lv2_atom_forge_pop (&forge, &sequenceFrame);
}

std::map<std::string, float> Lv2Instance::run()
{
    auto* notify = reinterpret_cast<LV2_Atom_Sequence*> (notifyOutput.data());
    notify->atom.type = 0;
    notify->atom.size = (uint32_t) (notifyOutput.size() * sizeof (uint64_t) - sizeof (LV2_Atom));

    lilv_instance_run (instance, (uint32_t) blockSize);
    clearControlSequence();

    std::map<std::string, float> announced;
    if (notify->atom.type == uris (LV2_ATOM__Sequence))
        forEachEvent (*notify, [&] (const LV2_Atom& event) { readPatchSet (event, announced); });
    return announced;
}

void Lv2Instance::readPatchSet (const LV2_Atom& event, std::map<std::string, float>& announced) const
{
    if (event.type != uris (LV2_ATOM__Object))
        return;
    const auto& object = reinterpret_cast<const LV2_Atom_Object&> (event);
    if (object.body.otype != uris (LV2_PATCH__Set))
        return;

    std::string property;
    std::optional<float> value;
    forEachProperty (object, [&] (const LV2_Atom_Property_Body& entry) {
        if (entry.key == uris (LV2_PATCH__property) && entry.value.type == uris (LV2_ATOM__URID))
            property = uris.uriOf (reinterpret_cast<const LV2_Atom_URID&> (entry.value).body);
        else if (entry.key == uris (LV2_PATCH__value) && entry.value.type == uris (LV2_ATOM__Float))
            value = reinterpret_cast<const LV2_Atom_Float&> (entry.value).body;
    });
    if (! property.empty() && value)
        announced[property] = *value;
}

void Lv2Instance::restore (const LilvState& state)
{
    const LV2_Feature* hostFeatures[] { &features[0], nullptr };
    lilv_state_restore (&state, instance, nullptr, nullptr, 0, hostFeatures);
}
