// The factory presets as a VST3 host meets them: each .vstpreset file the build wrote is read the
// way a host reads it (header, class id, chunk list), its component state is loaded into the
// product through its built bundle, and every value the product then holds and saves is the
// preset's (or, for a parameter the preset does not name, the default).
#include "presets/FactoryPresets.h"
#include "processor/interface/SectionRegistry.h"
#include "tests/conformance/ConformanceProducts.h"
#include "tests/conformance/Vst3Session.h"
#include "tests/host/BuiltBundles.h"
#include "tests/host/Vst3PresetFile.h"

#include <gtest/gtest.h>
#include <pluginterfaces/base/ipluginbase.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <set>

namespace
{
// The class id of the bundle's audio component, from its own factory, as 32 hex digits in the
// order its bytes are stored.
std::string componentClassIdOf (const std::string& bundlePath)
{
    const juce::File bundle (bundlePath);
    const auto library =
        bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    void* module = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
        return "cannot open " + library.getFullPathName().toStdString();

    std::string classId;
    using GetFactory = Steinberg::IPluginFactory* (*) ();
    if (auto getFactory = reinterpret_cast<GetFactory> (dlsym (module, "GetPluginFactory")))
    {
        auto* factory = getFactory();
        for (Steinberg::int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info {};
            if (factory->getClassInfo (i, &info) == Steinberg::kResultOk
                && std::string (info.category) == kVstAudioEffectClass)
                for (const auto byte : info.cid)
                    classId += juce::String::toHexString ((int) (unsigned char) byte)
                                   .paddedLeft ('0', 2)
                                   .toUpperCase()
                                   .toStdString();
        }
        if (factory != nullptr)
            factory->release();
    }

    dlclose (module);
    return classId;
}

// Every parameter's value by id, from a saved state.
std::map<std::string, double> valuesIn (const juce::MemoryBlock& state)
{
    std::map<std::string, double> values;
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
        for (const auto* parameter : xml->getChildWithTagNameIterator ("PARAM"))
            values[parameter->getStringAttribute ("id").toStdString()] = parameter->getDoubleAttribute ("value");
    return values;
}

// The host's parameter id for a parameter id string, as the plug-in's VST3 wrapper makes it.
Steinberg::Vst::ParamID hostIdOf (const std::string& id)
{
    return (Steinberg::Vst::ParamID) (juce::String (id).hashCode() & 0x7fffffff);
}

// Amounts and switches run from 0 to 1, so the host's normalised value is the value itself.
bool isAmountOrSwitch (const std::string& id)
{
    for (const auto& section : sectionTable)
        if (id == section.amountId || id == section.enabledId)
            return true;
    return id == "limiter_enabled";
}

class FactoryPresetFiles : public testing::TestWithParam<ConformanceProduct>
{
};

TEST_P (FactoryPresetFiles, EachLoadsThroughTheBundleWithEveryValueItNames)
{
    const auto& product = GetParam();
    const auto& built = BuiltBundles::of (product.target);
    const auto presets = presetsOf (variantOf (product));

    std::set<std::string> expectedFiles, writtenFiles;
    for (const auto* preset : presets)
        expectedFiles.insert (std::string (preset->name) + ".vstpreset");
    for (const auto& file : juce::File (built.vst3Presets).findChildFiles (juce::File::findFiles, false, "*.vstpreset"))
        writtenFiles.insert (file.getFileName().toStdString());
    EXPECT_EQ (writtenFiles, expectedFiles);

    Vst3Session session (product.target, 48000.0, 512);
    const auto defaults = valuesIn (session.componentState());
    ASSERT_FALSE (defaults.empty());
    const auto classId = componentClassIdOf (built.vst3);

    for (const auto* preset : presets)
    {
        SCOPED_TRACE (preset->name);
        const auto file = readVst3Preset (
            juce::File (built.vst3Presets).getChildFile (juce::String (preset->name) + ".vstpreset"));
        EXPECT_EQ (file.classId, classId);
        ASSERT_EQ (file.chunks.count ("Comp"), 1u);
        const auto& componentState = file.chunks.at ("Comp");

        session.restoreComponentState (componentState.getData(), componentState.getSize());
        // Saved again, the product writes the preset's bytes; the VST3 wrapper appends its own
        // trailer (the host-side bypass) after them.
        const auto saved = session.componentState();
        EXPECT_TRUE (saved.getSize() >= componentState.getSize()
                     && std::memcmp (saved.getData(), componentState.getData(), componentState.getSize()) == 0)
            << "saved again, the state differs from the preset's";

        auto expected = defaults;
        for (const auto& value : preset->values)
            expected[value.id] = value.value;

        const auto held = valuesIn (saved);
        for (const auto& [id, value] : expected)
        {
            ASSERT_EQ (held.count (id), 1u) << id;
            EXPECT_NEAR (held.at (id), value, 1.0e-5 * std::max (1.0, std::abs (value))) << id;
        }

        for (const auto& value : preset->values)
        {
            if (! isAmountOrSwitch (value.id))
                continue;
            const auto& parameters = session.parameters();
            const auto found = std::find_if (parameters.begin(), parameters.end(),
                                             [&] (const auto& p) { return p.id == hostIdOf (value.id); });
            ASSERT_NE (found, parameters.end()) << value.id;
            EXPECT_NEAR (session.parameterValue ((int) (found - parameters.begin())), value.value, 1.0e-6)
                << value.id << " as the host's controller sees it";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Family, FactoryPresetFiles, testing::ValuesIn (familyProducts),
                          [] (const auto& info) { return std::string (info.param.label); });
}   // namespace
