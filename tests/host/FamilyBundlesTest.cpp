/*
 * Checks each product of the family in two ways: its VST3 bundle is loaded through real plug-in
 * hosting and asked for its name and parameters, while its LV2 bundle is read as Turtle text
 * without running the plug-in. Both tests take their expected values from one table, whose target
 * name is also the key to the bundle paths. The text checks depend on exact spelling and
 * whitespace, so new formatting in the generated files fails them even when the meaning is
 * unchanged.
 */
#include "tests/host/BuiltBundles.h"
#include "tests/host/HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{
struct Product
{
    // Key for BuiltBundles::of, which throws for a target it has no row for. It also becomes the
    // test's name suffix, so it must be unique and hold just letters, digits and underscores.
    const char* target;
    const char* name;
    const char* lv2Uri;
    std::vector<const char*> parameterNames;   // as the host lists them, before its bypass
};

// Order matters: the VST3 test compares by index. The list must stay above the table that copies
// it, as both are initialised in order of definition.
const std::vector<const char*> fullChainParameters {
    "Input (dB)",      "Body",
    "Density",         "Tape",
    "Sheen",           "Attack",
    "Output (dB)",     "Body Enabled",
    "Density Enabled", "Tape Enabled",
    "Sheen Enabled",   "Attack Enabled",
    "Limiter Enabled", "Limiter Threshold",
    "Limiter Release",
};

const Product family[] = {
    { "TovrelTape", "Tovrel Brannoch Tape", "https://tovrel.audio/plugins/brannoch-tape", { "Tape", "Tape Enabled" } },
    { "TovrelBody", "Tovrel Brannoch Body", "https://tovrel.audio/plugins/brannoch-body", { "Body", "Body Enabled" } },
    { "TovrelSheen",
      "Tovrel Brannoch Sheen",
      "https://tovrel.audio/plugins/brannoch-sheen",
      { "Sheen", "Sheen Enabled" } },
    { "TovrelAttack",
      "Tovrel Brannoch Attack",
      "https://tovrel.audio/plugins/brannoch-attack",
      { "Attack", "Attack Enabled" } },
    { "TovrelDensity",
      "Tovrel Brannoch Density",
      "https://tovrel.audio/plugins/brannoch-density",
      { "Density", "Density Enabled" } },
    { "TovrelHexleyMaster", "Tovrel Brannoch Hexley Master", "https://tovrel.audio/plugins/brannoch-hexley-master",
      fullChainParameters },
};

class FamilyBundle : public testing::TestWithParam<Product>
{
};

std::string readFile (const juce::File& file)
{
    // An unreadable file gives an empty text, which shows up as failed searches in the test.
    return file.loadFileAsString().toStdString();
}

size_t occurrences (const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (auto at = text.find (what); at != std::string::npos; at = text.find (what, at + 1))
        ++count;
    return count;
}
}   // namespace

TEST_P (FamilyBundle, LoadsThroughVst3WithItsOwnNameAndParameters)
{
    const auto& product = GetParam();
    auto plugin = HostedPlugin::load (BuiltBundles::of (product.target).vst3, 48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), product.name);
    EXPECT_EQ (plugin->getPluginDescription().manufacturerName, "Tovrel");

    const auto& parameters = plugin->getParameters();
    ASSERT_EQ ((size_t) parameters.size(), product.parameterNames.size() + 1) << "plus the host-side bypass";
    // For the tape product this compares indices 0 and 1 of three parameters; the last must be the
    // bypass.
    for (size_t i = 0; i < product.parameterNames.size(); ++i)
        EXPECT_EQ (parameters[(int) i]->getName (64), product.parameterNames[i]);
    EXPECT_EQ (parameters.getLast(), plugin->getBypassParameter());
}

TEST_P (FamilyBundle, Lv2ManifestNamesItsUriAndPorts)
{
    const auto& product = GetParam();
    const juce::File bundle (BuiltBundles::of (product.target).lv2);
    const auto manifest = readFile (bundle.getChildFile ("manifest.ttl"));
    const auto description = readFile (bundle.getChildFile ("dsp.ttl"));

    EXPECT_NE (manifest.find ("<" + std::string (product.lv2Uri) + ">\n\ta lv2:Plugin"), std::string::npos) << manifest;
    EXPECT_EQ (occurrences (description, "a lv2:InputPort , lv2:AudioPort"), 2u);
    EXPECT_EQ (occurrences (description, "a lv2:OutputPort , lv2:AudioPort"), 2u);
    // Every parameter an input control port, besides the host's bypass.
    EXPECT_EQ (occurrences (description, "a lv2:InputPort , lv2:ControlPort"), product.parameterNames.size() + 1);
    // The closing quote is part of the search, so "Tape Enabled" cannot stand in for "Tape".
    for (const auto* name : product.parameterNames)
        EXPECT_NE (description.find ("lv2:name \"" + std::string (name) + "\""), std::string::npos) << name;
    // An empty IRI resolves to the bundle's own folder: hosts would show it as the maker's address.
    EXPECT_EQ (description.find ("<>"), std::string::npos) << description;
    EXPECT_EQ (manifest.find ("pset:Preset"), std::string::npos)
        << "the framework's Default program listed as a preset";
}

INSTANTIATE_TEST_SUITE_P (AllProducts, FamilyBundle, testing::ValuesIn (family),
                          [] (const auto& info) { return std::string (info.param.target); });
