// preset-files: writes one product's factory presets as the files hosts list in their preset
// menus, for the build to install beside the bundles:
//
//   OUT/vst3/COMPANY/PRODUCT NAME/PRESET NAME.vstpreset
//   OUT/lv2/PRODUCT NAME Presets.lv2/manifest.ttl, presets.ttl
//
// Each holds exactly the state the product saves with the preset applied; the LV2 presets also
// hold every parameter's value for the plug-in's control ports.
#include "presets/FactoryPresets.h"
#include "presets/Lv2PresetBundle.h"
#include "presets/PresetState.h"
#include "presets/Vst3PresetFile.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <map>
#include <stdexcept>

namespace
{
// One command line's worth of product details; apart from the variant index, each of them must be
// given and non-empty, or parseArguments refuses to run.
struct ProductIdentity
{
    int variantIndex = 0;
    std::string name, company, manufacturerCode, productCode, lv2Uri;
    juce::File outputFolder;
};

const char* const usage = "usage: preset-files --variant N --name PRODUCT --company NAME --manufacturer-code XXXX "
                          "--product-code XXXX --lv2-uri URI --out DIR";

// Collects the arguments as flag and value pairs first and looks them up afterwards, so their
// order is free and a flag given twice keeps its last value.
ProductIdentity parseArguments (int argc, char** argv)
{
    std::map<std::string, std::string> options;
    // A last flag without a value is skipped here and then reported as missing: with argc 4, index
    // 1 forms a pair but index 3 has no partner.
    for (int i = 1; i + 1 < argc; i += 2)
        options[argv[i]] = argv[i + 1];

    const auto option = [&options] (const std::string& key)
    {
        const auto found = options.find (key);
        if (found == options.end() || found->second.empty())
            throw std::invalid_argument (key + " is missing; " + usage);
        return found->second;
    };

    ProductIdentity product;
    product.variantIndex = std::stoi (option ("--variant"));
    product.name = option ("--name");
    product.company = option ("--company");
    product.manufacturerCode = option ("--manufacturer-code");
    product.productCode = option ("--product-code");
    product.lv2Uri = option ("--lv2-uri");
    product.outputFolder = juce::File (option ("--out"));
    return product;
}

// Empties the folder before it is filled, so that a preset renamed or dropped since an earlier run
// leaves no stale file behind. Everything already in the folder is lost.
juce::File freshFolder (const juce::File& folder)
{
    folder.deleteRecursively();
    if (! folder.createDirectory())
        throw std::runtime_error ("cannot create " + folder.getFullPathName().toStdString());
    return folder;
}

void writeFile (const juce::File& file, const void* data, size_t size)
{
    if (! file.replaceWithData (data, size))
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
}

void writeText (const juce::File& file, const std::string& text)
{
    writeFile (file, text.data(), text.size());
}

void writePresetFiles (const ProductIdentity& product)
{
    // Looked up before any folder is emptied, so an unknown variant fails while the earlier output
    // is still in place.
    const auto presets = presetsOf (product.variantIndex);
    if (presets.empty())
        throw std::invalid_argument ("no presets for variant " + std::to_string (product.variantIndex));

    const auto vst3Folder = freshFolder (
        product.outputFolder.getChildFile ("vst3").getChildFile (product.company).getChildFile (product.name));
    const auto lv2Folder = freshFolder (
        product.outputFolder.getChildFile ("lv2").getChildFile (product.name + " Presets.lv2"));
    const auto classId = vst3ComponentClassId (product.manufacturerCode, product.productCode);

    Lv2PresetBundle lv2 { product.lv2Uri, {} };

    for (const auto* preset : presets)
    {
        auto state = presetState (*preset);
        // Both formats carry the same state, and the VST3 file has to be built from it before it
        // is moved into the LV2 entry below.
        const auto file = vst3PresetFile (classId, state);
        writeFile (vst3Folder.getChildFile (juce::String (preset->name) + ".vstpreset"), file.getData(),
                   file.getSize());
        lv2.entries.push_back ({ preset, std::move (state), presetValues (*preset) });
    }

    // Both texts describe the whole set of presets, so they can be written once the loop has
    // gathered all the entries.
    writeText (lv2Folder.getChildFile ("manifest.ttl"), lv2.manifestTtl());
    writeText (lv2Folder.getChildFile ("presets.ttl"), lv2.presetsTtl());
}
}   // namespace

int main (int argc, char** argv)
{
    // The processor's parameter tree expects a message manager on the thread that creates it.
    juce::ScopedJuceInitialiser_GUI framework;

    // The helpers report failure by throwing; here that becomes one line on the error stream and
    // status 1, which a build step can detect.
    try
    {
        writePresetFiles (parseArguments (argc, argv));
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "preset-files: " << error.what() << "\n";
        return 1;
    }
}
