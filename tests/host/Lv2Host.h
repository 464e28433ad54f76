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
    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle handle, const char* uri) {
                              auto& ids = static_cast<UriMap*> (handle)->ids;
                              return ids.emplace (uri, (LV2_URID) ids.size() + 1).first->second;
                          } };
    LV2_URID operator() (const std::string& uri) { return feature.map (feature.handle, uri.c_str()); }
    std::string uriOf (LV2_URID id) const;
};

std::string fileUri (const std::string& folder);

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

    // Every lv2:Parameter the plug-in describes, by URI, with its lv2:default.
    std::map<std::string, float> parameterDefaults() const;

private:
    LilvWorld* lilvWorld = nullptr;
    const LilvPlugin* lilvPlugin = nullptr;
    LilvNodes* related = nullptr;
    std::map<std::string, const LilvNode*> presetByLabel;
};

// One instance of the plug-in run as an LV2 host runs it: its audio, control and atom ports
// connected, blocks of silence processed, and the patch:Set messages it sends on its notify port
// read after each block.
class Lv2Instance
{
public:
    Lv2Instance (const Lv2World&, UriMap&, double sampleRate, int blockSize);
    ~Lv2Instance();

    // One block; returns the value each parameter's patch:Set carried during it, by URI.
    std::map<std::string, float> run();

    // Restores a state as hosts do when a preset or a session is loaded.
    void restore (const LilvState&);

    // Sends the host's own change of one parameter, as a patch:Set on the control port.
    void setParameterWithNextBlock (const std::string& uri, float value);

private:
    void connectPorts (const Lv2World&);
    void clearControlSequence();
    void readPatchSet (const LV2_Atom& event, std::map<std::string, float>& announced) const;

    UriMap& uris;
    int blockSize;
    LilvInstance* instance = nullptr;
    std::vector<std::vector<float>> audioBuffers;
    std::vector<float> controlValues;
    std::vector<uint64_t> controlInput, notifyOutput;   // 64-bit aligned atom sequences
    int32_t maxBlock;
    LV2_Options_Option options[2] {};
    LV2_Feature features[3] {};
};
