#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// The products' LV2 side as the tests meet it: their URIs and variants.
struct Lv2Product
{
    const char* target;
    int variantIndex;
    const char* lv2Uri;
};

extern const std::vector<Lv2Product> lv2Family;

// The host's URI map.
struct UriMap
{
    std::map<std::string, LV2_URID> ids;
    LV2_URID_Map feature { this,
                           [] (LV2_URID_Map_Handle handle, const char* uri)
                           {
                               auto& ids = static_cast<UriMap*> (handle)->ids;
                               return ids.emplace (uri, (LV2_URID) ids.size() + 1).first->second;
                           } };
    LV2_URID operator() (const std::string& uri) { return feature.map (feature.handle, uri.c_str()); }
};

std::string fileUri (const std::string& folder);

// A control port as the plug-in's description gives it.
struct Lv2ControlPort
{
    uint32_t index;
    std::string symbol, name;
    bool isInput;
    float defaultValue, minimum, maximum;
    std::vector<std::string> properties;   // lv2:portProperty, as URIs
};

// The host library's world with one product's bundle and its preset bundle loaded, as an LV2
// host finds them.
class Lv2World
{
public:
    explicit Lv2World (const Lv2Product&);
    ~Lv2World();

    LilvWorld* world() const noexcept { return lilvWorld; }
    const LilvPlugin* plugin() const noexcept { return lilvPlugin; }

    // The presets related to the plug-in, by label.
    const std::map<std::string, const LilvNode*>& presets() const noexcept { return presetByLabel; }

    // The state saved as `subject` in a folder's state.ttl (a session's plug-in state or a user preset).
    std::unique_ptr<LilvState, decltype (&lilv_state_free)> stateIn (const std::string& folder,
                                                                     const std::string& subject, UriMap&) const;
    std::unique_ptr<LilvState, decltype (&lilv_state_free)> presetState (const std::string& label, UriMap&) const;

    // Every control port, in index order.
    std::vector<Lv2ControlPort> controlPorts() const;

private:
    LilvWorld* lilvWorld = nullptr;
    const LilvPlugin* lilvPlugin = nullptr;
    LilvNodes* related = nullptr;
    std::map<std::string, const LilvNode*> presetByLabel;
};

// How a host passes the block lengths at instantiation: the plain 4-byte atom:Int, the 8-byte
// atom:Int some hosts send, an atom:Long, only the nominal length, or no options at all.
enum class BlockLengthOption
{
    int32,
    int64AsInt,
    long64,
    nominalOnly,
    none
};

// One instance of the plug-in run as an LV2 host runs it: its audio ports fed from the test's
// input buffers, its control ports connected to values the test sets by symbol, its event port to
// an empty sequence.
class Lv2Instance
{
public:
    Lv2Instance (const Lv2World&, UriMap&, double sampleRate, int blockSize,
                 BlockLengthOption = BlockLengthOption::int32);
    ~Lv2Instance();

    // One run() call of the given length (at most the block size given at construction, unless
    // the test means to exceed it).
    void run (int numSamples);
    void run() { run (blockSize); }

    std::vector<float>& input (int channel) { return audio[(size_t) channel]; }
    const std::vector<float>& output (int channel) const { return audio[(size_t) (2 + channel)]; }

    void setPort (const std::string& symbol, float value);
    float port (const std::string& symbol) const;
    bool hasPort (const std::string& symbol) const { return portBySymbol.count (symbol) != 0; }

    // As hosts restore a preset or a session: the state, then the port values it carries.
    void restore (const LilvState&);
    // Only the port values a preset carries, as hosts that know nothing of state apply it.
    void applyPortValues (const LilvState&);

    // The parameter values the plug-in saves as its state, by parameter id.
    std::map<std::string, float> savedValues();

private:
    void connectPorts (const Lv2World&, int bufferLength);

    UriMap& uris;
    int blockSize;
    LilvInstance* instance = nullptr;
    std::vector<std::vector<float>> audio;   // two inputs, then two outputs
    std::vector<float> controlValues;
    LV2_Atom_Sequence noEvents {};
    std::map<std::string, uint32_t> portBySymbol;
    int64_t blockLength;
    LV2_Options_Option options[2] {};
    LV2_Feature features[3] {};
    std::vector<const LV2_Feature*> hostFeatures;
};

// The parameter values held in a product's saved block, by parameter id.
std::map<std::string, float> valuesInStateBlock (const void* data, size_t size);
