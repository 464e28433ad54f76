#include "presets/Lv2PresetBundle.h"

namespace
{
const char* const prefixes = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";

// A Turtle string literal: quotes and backslashes escaped.
std::string literal (const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}
} // namespace

std::string Lv2PresetBundle::presetUri (const FactoryPreset& preset) const
{
    return pluginUri + "/presets/" + presetSlug (preset);
}

std::string Lv2PresetBundle::manifestTtl() const
{
    std::string ttl = prefixes;

    for (const auto& entry : entries)
        ttl += "<" + presetUri (*entry.preset) + ">\n"
               "\ta pset:Preset ;\n"
               "\tlv2:appliesTo <" + pluginUri + "> ;\n"
               "\trdfs:seeAlso <presets.ttl> .\n\n";

    return ttl;
}

std::string Lv2PresetBundle::presetsTtl() const
{
    std::string ttl = prefixes;
    const auto stateProperty = "<" + pluginUri + ":StateString>";

    for (const auto& entry : entries)
        ttl += "<" + presetUri (*entry.preset) + ">\n"
               "\ta pset:Preset ;\n"
               "\tlv2:appliesTo <" + pluginUri + "> ;\n"
               "\trdfs:label " + literal (entry.preset->name) + " ;\n"
               "\trdfs:comment " + literal (entry.preset->purpose) + " ;\n"
               "\tstate:state [\n"
               "\t\t" + stateProperty + " " + literal (entry.state.toBase64Encoding().toStdString()) + "\n"
               "\t] .\n\n";

    return ttl;
}
