/*
 * Builds the two Turtle texts of a preset bundle as strings and leaves writing them to the caller.
 * Both walk the same entries and take each subject from presetUri, so the manifest and the presets
 * file agree on every URI.
 */
#include "presets/Lv2PresetBundle.h"

#include "presets/TurtleText.h"

namespace
{
const char* const prefixes = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";

// A preset's subject and the two statements that make it a preset of this plug-in, which both
// the manifest and the presets file open with.
std::string presetSubject (const std::string& presetUri, const std::string& pluginUri)
{
    // Ends with a semicolon, leaving the Turtle statement open: the caller must add at least one
    // more property and the closing full stop.
    return "<" + presetUri + ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" + pluginUri + "> ;\n";
}

// Each port block also ends in a semicolon, so this text cannot come last in a preset. With no
// port values it is empty and the statement around it stays valid.
std::string portValues (const Lv2PresetBundle::Entry& entry)
{
    std::string ttl;
    for (const auto& [symbol, value] : entry.portValues)
        ttl += "\tlv2:port [\n"
               "\t\tlv2:symbol "
            + turtle::literal (symbol)
            + " ;\n"
              "\t\tpset:value "
            + turtle::decimal (value)
            + "\n"
              "\t] ;\n";
    return ttl;
}
}   // namespace

std::string Lv2PresetBundle::presetUri (const FactoryPreset& preset) const
{
    return pluginUri + "/presets/" + presetSlug (preset);
}

std::string Lv2PresetBundle::manifestTtl() const
{
    std::string ttl = prefixes;

    for (const auto& entry : entries)
        ttl += presetSubject (presetUri (*entry.preset), pluginUri) + "\trdfs:seeAlso <presets.ttl> .\n\n";

    return ttl;
}

std::string Lv2PresetBundle::presetsTtl() const
{
    std::string ttl = prefixes;
    const auto stateProperty = "<" + pluginUri + ":StateString>";

    // The state block goes last because it carries the full stop that closes the preset.
    for (const auto& entry : entries)
        ttl += presetSubject (presetUri (*entry.preset), pluginUri) + "\trdfs:label "
            + turtle::literal (entry.preset->name)
            + " ;\n"
              "\trdfs:comment "
            + turtle::literal (entry.preset->purpose) + " ;\n" + portValues (entry)
            + "\tstate:state [\n"
              "\t\t"
            + stateProperty + " " + turtle::literal (entry.state.toBase64Encoding().toStdString())
            + "\n"
              "\t] .\n\n";

    return ttl;
}
