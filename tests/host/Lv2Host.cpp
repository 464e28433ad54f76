/*
 * Acts as a small LV2 host built on lilv. Lv2World loads one product's bundles and finds its
 * plug-in and presets; Lv2Instance instantiates that plug-in, connects its ports to memory it
 * holds itself, and runs it. Control values travel through those connected floats, which the
 * plug-in reads and writes while it runs. States that the world reads from a file or preset go
 * into an instance through restore or applyPortValues, and savedValues takes the plug-in's own
 * state back out as parameter values.
 */
#include "tests/host/Lv2Host.h"

#include "processor/interface/SectionRegistry.h"
#include "tests/host/BuiltBundles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include <cmath>
#include <stdexcept>

// The URI must match the one in the built bundle exactly, or Lv2World throws on construction.
const std::vector<Lv2Product> lv2Family {
    { "TovrelTape", productVariants::tape, "https://tovrel.audio/plugins/brannoch-tape" },
    { "TovrelBody", productVariants::body, "https://tovrel.audio/plugins/brannoch-body" },
    { "TovrelSheen", productVariants::sheen, "https://tovrel.audio/plugins/brannoch-sheen" },
    { "TovrelAttack", productVariants::attack, "https://tovrel.audio/plugins/brannoch-attack" },
    { "TovrelDensity", productVariants::density, "https://tovrel.audio/plugins/brannoch-density" },
    { "TovrelHexleyMaster", productVariants::master, "https://tovrel.audio/plugins/brannoch-hexley-master" },
};

std::string fileUri (const std::string& folder)
{
    return "file://" + folder + "/";
}

namespace
{
// A node the caller owns, freed with the scope.
struct OwnedNode
{
    OwnedNode (LilvWorld* world, const char* uri) : node (lilv_new_uri (world, uri)) {}
    // Takes over a node that lilv hands to its caller. A node lilv still owns must not be passed
    // here, or it would be freed twice.
    explicit OwnedNode (LilvNode* owned) : node (owned) {}
    ~OwnedNode() { lilv_node_free (node); }
    OwnedNode (const OwnedNode&) = delete;
    OwnedNode& operator= (const OwnedNode&) = delete;
    LilvNode* node;
};

// A null node means the port's description leaves that value out.
float floatOr (const LilvNode* node, float otherwise)
{
    return node != nullptr ? lilv_node_as_float (node) : otherwise;
}

// Takes each child element whatever its tag. A missing value reads as 0, and a repeated id keeps
// the last one.
std::map<std::string, float> valuesInXml (const juce::XmlElement& xml)
{
    std::map<std::string, float> values;
    for (const auto* param : xml.getChildIterator())
        values[param->getStringAttribute ("id").toStdString()] = (float) param->getDoubleAttribute ("value");
    return values;
}
}   // namespace

std::map<std::string, float> valuesInStateBlock (const void* data, size_t size)
{
    // Null when the data lacks the header JUCE writes before its XML, so foreign data ends as an
    // empty map, not an error.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, (int) size);
    return xml != nullptr ? valuesInXml (*xml) : std::map<std::string, float> {};
}

Lv2World::Lv2World (const Lv2Product& product) : lilvWorld (lilv_world_new())
{
    const auto& built = BuiltBundles::of (product.target);
    // Loading these bundles by path, not everything on the LV2 search path, keeps another
    // installed copy of the plug-in out of the test.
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
    // Kept until the destructor, because the preset nodes stored in presetByLabel belong to this
    // collection.
    related = lilv_plugin_get_related (lilvPlugin, presetClass.node);
    LILV_FOREACH (nodes, i, related)
    {
        const auto* preset = lilv_nodes_get (related, i);
        // The manifest may merely point to the preset's own file. Unless that is loaded first, the
        // label query can find nothing and the preset would be left out.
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
    // The collection goes before the world its nodes came from.
    lilv_nodes_free (related);
    lilv_world_free (lilvWorld);
}

std::unique_ptr<LilvState, decltype (&lilv_state_free)> Lv2World::stateIn (const std::string& folder,
                                                                           const std::string& subject,
                                                                           UriMap& uris) const
{
    // The folder is a plain path, while subject is the URI of the state described inside the file.
    // The pointer is empty if lilv cannot read the state.
    const auto file = folder + "/state.ttl";
    OwnedNode subjectNode (lilvWorld, subject.c_str());
    return { lilv_state_new_from_file (lilvWorld, &uris.feature, subjectNode.node, file.c_str()), lilv_state_free };
}

std::unique_ptr<LilvState, decltype (&lilv_state_free)> Lv2World::presetState (const std::string& label,
                                                                               UriMap& uris) const
{
    const auto found = presetByLabel.find (label);
    // An unknown label gives an empty pointer, so callers must check before using the state.
    if (found == presetByLabel.end())
        return { nullptr, lilv_state_free };
    return { lilv_state_new_from_world (lilvWorld, &uris.feature, found->second), lilv_state_free };
}

// Lists inputs and outputs alike, in port index order. A default, minimum or maximum the
// description omits is NAN, which compares unequal even to itself and so needs std::isnan.
std::vector<Lv2ControlPort> Lv2World::controlPorts() const
{
    OwnedNode controlPort (lilvWorld, LV2_CORE__ControlPort), inputPort (lilvWorld, LV2_CORE__InputPort),
        portProperty (lilvWorld, LV2_CORE__portProperty);

    std::vector<Lv2ControlPort> ports;
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (lilvPlugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (lilvPlugin, index);
        if (! lilv_port_is_a (lilvPlugin, port, controlPort.node))
            continue;

        LilvNode *defaultValue = nullptr, *minimum = nullptr, *maximum = nullptr;
        lilv_port_get_range (lilvPlugin, port, &defaultValue, &minimum, &maximum);
        OwnedNode name (lilv_port_get_name (lilvPlugin, port));
        // The symbol node stays the plug-in's and must not be freed, whereas the name node and the
        // three range nodes are the caller's to free.
        Lv2ControlPort described { index,
                                   lilv_node_as_string (lilv_port_get_symbol (lilvPlugin, port)),
                                   name.node != nullptr ? lilv_node_as_string (name.node) : "",
                                   lilv_port_is_a (lilvPlugin, port, inputPort.node),
                                   floatOr (defaultValue, NAN),
                                   floatOr (minimum, NAN),
                                   floatOr (maximum, NAN),
                                   {} };
        lilv_node_free (defaultValue);
        lilv_node_free (minimum);
        lilv_node_free (maximum);

        auto* properties = lilv_port_get_value (lilvPlugin, port, portProperty.node);
        LILV_FOREACH (nodes, i, properties)
        described.properties.push_back (lilv_node_as_uri (lilv_nodes_get (properties, i)));
        lilv_nodes_free (properties);
        ports.push_back (std::move (described));
    }
    return ports;
}

Lv2Instance::Lv2Instance (const Lv2World& world, UriMap& urisIn, double sampleRate, int blockSizeIn,
                          BlockLengthOption option)
    : uris (urisIn), blockSize (blockSizeIn), blockLength (blockSizeIn)
{
    // The option picks key, type and size together: int32 announces the maximum length as a 4-byte
    // Int, long64 as an 8-byte Long, and nominalOnly gives the nominal length as a 4-byte Int. Any
    // other option pairs Int with 8 bytes, a size that contradicts the type.
    const auto key = uris (option == BlockLengthOption::nominalOnly ? LV2_BUF_SIZE__nominalBlockLength
                                                                    : LV2_BUF_SIZE__maxBlockLength);
    const auto type = uris (option == BlockLengthOption::long64 ? LV2_ATOM__Long : LV2_ATOM__Int);
    const auto size = option == BlockLengthOption::int32 || option == BlockLengthOption::nominalOnly ? sizeof (int32_t)
                                                                                                     : sizeof (int64_t);
    // A 4-byte value is the first four bytes of the 64-bit one on this little-endian machine.
    options[0] = { LV2_OPTIONS_INSTANCE, 0, key, (uint32_t) size, type, &blockLength };
    features[0] = { LV2_URID__map, &uris.feature };
    features[1] = { LV2_OPTIONS__options, options };
    features[2] = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    hostFeatures = { &features[0] };
    if (option != BlockLengthOption::none)
        hostFeatures.insert (hostFeatures.end(), { &features[1], &features[2] });
    // LV2 passes no count, so the plug-in finds the end of the list by this null.
    hostFeatures.push_back (nullptr);

    instance = lilv_plugin_instantiate (world.plugin(), sampleRate, hostFeatures.data());
    if (instance == nullptr)
        throw std::runtime_error ("the plug-in refuses to be instantiated");

    // Ports need their memory before the first run. With a block size of 256 the buffers still
    // hold 65536 samples, leaving room for runs longer than the announced length.
    connectPorts (world, std::max (blockSize, 65536));
    lilv_instance_activate (instance);
}

Lv2Instance::~Lv2Instance()
{
    // Balances the activate in the constructor; LV2 wants an active instance deactivated before it
    // is freed.
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
}

void Lv2Instance::connectPorts (const Lv2World& world, int bufferLength)
{
    auto* lilvWorld = world.world();
    OwnedNode audioPort (lilvWorld, LV2_CORE__AudioPort), inputPort (lilvWorld, LV2_CORE__InputPort),
        controlPort (lilvWorld, LV2_CORE__ControlPort);
    // The size counts the sequence body alone, with no events behind it, so the plug-in sees a
    // valid but empty sequence.
    noEvents.atom = { (uint32_t) sizeof (LV2_Atom_Sequence_Body), uris (LV2_ATOM__Sequence) };

    const auto numPorts = lilv_plugin_get_num_ports (world.plugin());
    std::vector<float> defaults (numPorts, 0.0f);
    lilv_plugin_get_port_ranges_float (world.plugin(), nullptr, nullptr, defaults.data());
    // Sized once, before any address is taken: the plug-in keeps pointers into this vector and the
    // audio buffers, so resizing either later would leave them dangling.
    controlValues.assign (numPorts, 0.0f);
    audio.assign (4, std::vector<float> ((size_t) bufferLength, 0.0f));
    // Buffers 0 and 1 serve the stereo inputs, 2 and 3 the outputs. A third output would make at()
    // throw.
    size_t inputs = 0, outputs = 2;

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (world.plugin(), index);
        portBySymbol[lilv_node_as_string (lilv_port_get_symbol (world.plugin(), port))] = index;
        if (lilv_port_is_a (world.plugin(), port, audioPort.node))
        {
            auto& buffer = lilv_port_is_a (world.plugin(), port, inputPort.node) ? audio.at (inputs++)
                                                                                 : audio.at (outputs++);
            lilv_instance_connect_port (instance, index, buffer.data());
        }
        else if (lilv_port_is_a (world.plugin(), port, controlPort.node))
        {
            // lilv reports NAN for a port without a default, such as an output may be; it starts
            // at 0 instead.
            controlValues[index] = std::isnan (defaults[index]) ? 0.0f : defaults[index];
            lilv_instance_connect_port (instance, index, &controlValues[index]);
        }
        else
        {
            lilv_instance_connect_port (instance, index, &noEvents);
        }
    }
}

// Works on the connected buffers, so numSamples must not exceed their length. Values set through
// setPort take effect here.
void Lv2Instance::run (int numSamples)
{
    lilv_instance_run (instance, (uint32_t) numSamples);
}

void Lv2Instance::setPort (const std::string& symbol, float value)
{
    // Writes the float the plug-in is connected to. An unknown symbol throws std::out_of_range, so
    // check hasPort first where a port may be absent.
    controlValues.at (portBySymbol.at (symbol)) = value;
}

float Lv2Instance::port (const std::string& symbol) const
{
    // For an output port such as the latency, this is what the plug-in wrote during the last run.
    return controlValues.at (portBySymbol.at (symbol));
}

namespace
{
// lilv's port value callback: a float for a port the plug-in has; values for ports it no longer
// has (1.0.0's) are dropped, as hosts drop them.
void setPortValue (const char* symbol, void* user, const void* value, uint32_t size, uint32_t type)
{
    auto& instance = *static_cast<Lv2Instance*> (user);
    (void) type;
    // The hasPort test also keeps setPort from throwing through lilv's C code.
    if (size == sizeof (float) && instance.hasPort (symbol))
        instance.setPort (symbol, *static_cast<const float*> (value));
}
}   // namespace

// Hands the plug-in its own stored properties and sets the port values as well, with the URID map
// as the sole feature.
void Lv2Instance::restore (const LilvState& state)
{
    const LV2_Feature* mapOnly[] { &features[0], nullptr };
    lilv_state_restore (&state, instance, setPortValue, this, 0, mapOnly);
}

// Sets just the port values from the state; the plug-in's own restore is not called.
void Lv2Instance::applyPortValues (const LilvState& state)
{
    lilv_state_emit_port_values (&state, setPortValue, this);
}

// Has the plug-in save its state, then decodes the stored base64 text into a binary block and
// reads the parameters from the XML inside. An empty map can mean no state interface, undecodable
// text or a block without XML.
std::map<std::string, float> Lv2Instance::savedValues()
{
    const auto* state = static_cast<const LV2_State_Interface*> (
        lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (state == nullptr)
        return {};

    struct Stored
    {
        std::string text;
    } stored;
    // Captures nothing, so that it converts to the C function pointer LV2 expects; the destination
    // comes in through the handle instead. Each call replaces the text, so the last property
    // stored is the one decoded.
    const auto store = [] (LV2_State_Handle handle, uint32_t, const void* value, size_t size, uint32_t, uint32_t)
    {
        // Stops at a terminating null if there is one, which keeps it out of the text, and never
        // reads beyond size.
        static_cast<Stored*> (handle)->text.assign (static_cast<const char*> (value),
                                                    strnlen (static_cast<const char*> (value), size));
        return LV2_STATE_SUCCESS;
    };
    state->save (lilv_instance_get_handle (instance), store, &stored, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                 nullptr);

    juce::MemoryBlock block;
    // Expects JUCE's own base64 form, a byte count and a dot before the data, not the standard
    // encoding.
    if (! block.fromBase64Encoding (stored.text))
        return {};
    return valuesInStateBlock (block.getData(), block.getSize());
}
