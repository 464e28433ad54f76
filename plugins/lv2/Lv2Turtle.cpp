/*
 * Writes the three Turtle texts that describe a product's LV2 bundle. The manifest names the
 * plug-in and its panel and points to the other two texts, which describe the plug-in with its
 * ports and the panel with the ports it listens to. Port indices come from lv2Ports and parameters
 * from the processor, so the text agrees with the numbering the panel uses at run time. The port
 * helpers append to a plug-in statement that is still open and end with a semicolon, which
 * pluginTtl finally turns into a full stop.
 */
#include "plugins/lv2/Lv2Turtle.h"

#include "plugins/lv2/Lv2ParameterPort.h"
#include "plugins/lv2/Lv2Ports.h"
#include "presets/PresetState.h"
#include "presets/TurtleText.h"
#include "processor/interface/ParameterIds.h"

#include <cctype>
#include <cmath>
#include <set>
#include <sstream>

using turtle::literal;

namespace
{
// Goes at the top of all three texts. Turtle rejects a prefixed name whose prefix was not
// declared, so a vocabulary newly used below needs its line here first.
const char* const prefixes = "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
                             "@prefix bufs:  <http://lv2plug.in/ns/ext/buf-size#> .\n"
                             "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
                             "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
                             "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
                             "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
                             "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                             "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                             "@prefix time:  <http://lv2plug.in/ns/ext/time#> .\n"
                             "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
                             "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                             "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n";

// The parameters measured in decibels; the others are amounts, switches or a unitless setting.
const std::set<std::string> decibelParameters { parameterIds::input, parameterIds::output,
                                                parameterIds::limiterThreshold };

// A file name inside the bundle as a relative IRI: spaces and other reserved characters escaped.
std::string relativeIri (const std::string& fileName)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string iri;
    // The bytes are read as unsigned, since isalnum is undefined for most negative values and the
    // shift below would give a negative index.
    for (const unsigned char c : fileName)
    {
        // A space is byte 0x20, so its high half picks '2' and its low half '0': "My Plug.so"
        // becomes <My%20Plug.so>. A character of several UTF-8 bytes is escaped byte by byte.
        if (std::isalnum (c) || c == '-' || c == '.' || c == '_' || c == '~')
            iri += (char) c;
        else
            iri += { '%', hex[c >> 4], hex[c & 15] };
    }
    return "<" + iri + ">";
}

// Returns the IRI with its angle brackets, so callers write it as it stands. The group
// definitions, the ports' pg:group and the plug-in's main input and output all take it from here,
// because the links hold only while the IRIs are identical.
std::string groupUri (const Lv2Identity& identity, bool isInput)
{
    return "<" + identity.pluginUri + (isInput ? ":input_group_1>" : ":output_group_1>");
}

void writeAudioPorts (std::ostream& ttl, const Lv2Identity& identity)
{
    for (const bool isInput : { true, false })
        for (uint32_t channel = 0; channel < lv2Ports::numAudioChannels; ++channel)
        {
            // Inputs get ports 0 and 1 and outputs 2 and 3, while symbols and names count from 1:
            // the second output is port 3 with the symbol audio_out_2.
            const auto index = (isInput ? lv2Ports::firstAudioInput : lv2Ports::firstAudioOutput) + channel;
            const auto number = std::to_string (channel + 1);
            ttl << "\tlv2:port [\n"
                << "\t\ta lv2:" << (isInput ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
                << "\t\tlv2:index " << index << " ;\n"
                << "\t\tlv2:symbol \"" << (isInput ? "audio_in_" : "audio_out_") << number << "\" ;\n"
                << "\t\tlv2:name \"" << (isInput ? "Audio In " : "Audio Out ") << number << "\" ;\n"
                << "\t\tpg:group " << groupUri (identity, isInput) << " ;\n"
                << "\t\tlv2:designation pg:" << (channel == 0 ? "left" : "right") << " ;\n"
                << "\t] ;\n";
        }
}

// These ports carry no parameter, so their text is fixed and just the indices come from lv2Ports:
// 4 for latency, 5 for enabled, 6 for events. All three are connectionOptional, so a host may
// leave them unconnected. The events port announces the time:Position objects that Lv2Transport
// reads.
void writeLatencyAndBypassPorts (std::ostream& ttl)
{
    ttl << "\tlv2:port [\n"
           "\t\ta lv2:OutputPort , lv2:ControlPort ;\n"
           "\t\tlv2:index "
        << lv2Ports::latency
        << " ;\n"
           "\t\tlv2:symbol \"latency\" ;\n"
           "\t\tlv2:name \"Latency\" ;\n"
           "\t\tlv2:designation lv2:latency ;\n"
           "\t\tlv2:portProperty lv2:reportsLatency , lv2:integer , lv2:connectionOptional , pprop:notOnGUI ;\n"
           "\t\tunits:unit units:frame ;\n"
           "\t] ;\n"
           "\tlv2:port [\n"
           "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
           "\t\tlv2:index "
        << lv2Ports::enabled
        << " ;\n"
           "\t\tlv2:symbol \"enabled\" ;\n"
           "\t\tlv2:name \"Enabled\" ;\n"
           "\t\tlv2:designation lv2:enabled ;\n"
           "\t\tlv2:default 1.0 ;\n"
           "\t\tlv2:minimum 0.0 ;\n"
           "\t\tlv2:maximum 1.0 ;\n"
           "\t\tlv2:portProperty lv2:toggled , lv2:connectionOptional , pprop:notOnGUI ;\n"
           "\t] ;\n"
           "\tlv2:port [\n"
           "\t\ta lv2:InputPort , atom:AtomPort ;\n"
           "\t\tlv2:index "
        << lv2Ports::events
        << " ;\n"
           "\t\tlv2:symbol \"events\" ;\n"
           "\t\tlv2:name \"Events\" ;\n"
           "\t\tatom:bufferType atom:Sequence ;\n"
           "\t\tatom:supports time:Position ;\n"
           "\t\tlv2:designation lv2:control ;\n"
           "\t\tlv2:portProperty lv2:connectionOptional ;\n"
           "\t] ;\n";
}

// Whole steps from a whole start: the port takes whole values only.
bool takesWholeValues (const juce::NormalisableRange<float>& range)
{
    // A continuous range has interval 0 and fails the first test. Steps of 1 from 0 pass; steps of
    // 0.5, or steps of 1 from 0.5, do not, because they land between whole numbers.
    return range.interval >= 1.0f && range.interval == std::floor (range.interval)
        && range.start == std::floor (range.start);
}

// Describes one parameter as an input control port. The index is the parameter's place in the
// processor's list, and the panel turns port numbers back into parameters by the same offset, so
// both must see the same order.
void writeParameterPort (std::ostream& ttl, const juce::AudioProcessorParameter& parameter, int index)
{
    const auto* withId = dynamic_cast<const juce::RangedAudioParameter*> (&parameter);
    jassert (withId != nullptr);   // every parameter of the layout has an id and a range
    const auto id = withId->getParameterID().toStdString();
    const auto& range = withId->getNormalisableRange();
    // JUCE gives the default on its 0 to 1 scale, while the minimum and maximum below are in the
    // range's own units, so it is converted first.
    const auto defaultValue = plainValue (*withId, parameter.getDefaultValue());

    ttl << "\tlv2:port [\n"
           "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
           "\t\tlv2:index "
        << lv2Ports::parameterPort (index)
        << " ;\n"
           "\t\tlv2:symbol "
        << literal (id)
        << " ;\n"
           "\t\tlv2:name "
        << literal (parameter.getName (1024).toStdString())
        << " ;\n"
           "\t\tlv2:default "
        << turtle::decimal (defaultValue) << " ;\n";

    // A switch is written as 0 to 1 without consulting its range, and gets neither a step count
    // nor a unit.
    if (lv2ParameterPort::isSwitch (parameter))
    {
        ttl << "\t\tlv2:minimum 0.0 ;\n"
               "\t\tlv2:maximum 1.0 ;\n"
               "\t\tlv2:portProperty lv2:toggled ;\n";
    }
    else
    {
        ttl << "\t\tlv2:minimum " << turtle::decimal (range.start) << " ;\n"
            << "\t\tlv2:maximum " << turtle::decimal (range.end) << " ;\n";
        // The step count includes both ends: 0 to 10 in steps of 0.5 gives 20 + 1 = 21. Rounding
        // absorbs a float quotient that falls just short of a whole number. A continuous range
        // gets no count, and the test also keeps a zero interval out of the division.
        if (takesWholeValues (range))
            ttl << "\t\tlv2:portProperty lv2:integer ;\n";
        else if (range.interval > 0.0f)
            ttl << "\t\tpprop:rangeSteps " << (long) std::lround ((range.end - range.start) / range.interval) + 1
                << " ;\n";
        // Looked up by parameter ID, so a new decibel parameter shows its unit only once its ID is
        // in the set.
        if (decibelParameters.count (id) != 0)
            ttl << "\t\tunits:unit units:db ;\n";
    }
    ttl << "\t] ;\n";
}
}   // namespace

// Hosts read the manifest first to learn what a bundle holds, so it leaves the details to the
// files under rdfs:seeAlso. Those names must match the ones the build tool writes. Plug-in and
// panel name the same binary, because one library holds both.
std::string Lv2Bundle::manifestTtl() const
{
    std::ostringstream ttl;
    ttl << prefixes << "<" << identity.pluginUri << ">\n"
        << "\ta lv2:Plugin ;\n"
        << "\tlv2:binary " << relativeIri (binary) << " ;\n"
        << "\trdfs:seeAlso <dsp.ttl> .\n\n"
        << "<" << identity.uiUri() << ">\n"
        << "\ta ui:X11UI ;\n"
        << "\tlv2:binary " << relativeIri (binary) << " ;\n"
        << "\trdfs:seeAlso <ui.ttl> .\n";
    return ttl.str();
}

// Writes the groups and the state property first as complete statements, because the plug-in's own
// statement then stays open across the port helpers until the end.
std::string Lv2Bundle::pluginTtl (juce::AudioProcessor& processor) const
{
    std::ostringstream ttl;
    ttl << prefixes;

    for (const bool isInput : { true, false })
        ttl << groupUri (identity, isInput) << "\n"
            << "\ta pg:" << (isInput ? "InputGroup" : "OutputGroup") << " , pg:StereoGroup ;\n"
            << "\tlv2:name \"" << (isInput ? "Input" : "Output") << "\" ;\n"
            << "\tlv2:symbol \"" << (isInput ? "input_group_1" : "output_group_1") << "\" .\n\n";

    // The property the state and the preset bundles store the saved block under.
    ttl << "<" << identity.stateUri() << ">\n"
        << "\ta rdf:Property ;\n"
        << "\trdfs:label \"state\" ;\n"
        << "\trdfs:comment \"The plug-in's saved settings, as Base64 text.\" ;\n"
        << "\trdfs:range atom:String .\n\n";

    // LV2 reads the minor and micro versions; 1.0.0 published 1 and 0, so a release's major and
    // minor numbers take those places and every release is newer than the one before.
    ttl << "<" << identity.pluginUri << ">\n"
        << "\ta lv2:Plugin , doap:Project ;\n"
        << "\tdoap:name " << literal (name) << " ;\n"
        << "\tdoap:maintainer [\n\t\ta foaf:Person ;\n\t\tfoaf:name " << literal (company) << " ;\n\t] ;\n"
        << "\tlv2:minorVersion " << majorVersion << " ;\n"
        << "\tlv2:microVersion " << minorVersion << " ;\n"
        << "\tdoap:release [\n\t\ta doap:Version ;\n\t\tdoap:revision \"" << majorVersion << "." << minorVersion << "."
        << patchVersion << "\" ;\n\t] ;\n"
        << "\tlv2:requiredFeature urid:map ;\n"
        << "\tlv2:optionalFeature lv2:hardRTCapable , bufs:boundedBlockLength , opts:options ;\n"
        << "\topts:supportedOption bufs:maxBlockLength , bufs:nominalBlockLength ;\n"
        << "\tlv2:extensionData state:interface ;\n"
        << "\tui:ui <" << identity.uiUri() << "> ;\n"
        << "\tpg:mainInput " << groupUri (identity, true) << " ;\n"
        << "\tpg:mainOutput " << groupUri (identity, false) << " ;\n";

    writeAudioPorts (ttl, identity);
    writeLatencyAndBypassPorts (ttl);

    const auto& parameters = processor.getParameters();
    // The list index fixes the port number after the seven fixed ports: parameter 0 is port 7,
    // parameter 3 is port 10.
    for (int index = 0; index < parameters.size(); ++index)
        writeParameterPort (ttl, *parameters[index], index);

    // The last statement of the subject ends with a full stop instead of the separator.
    auto text = ttl.str();
    // Whichever helper wrote last, the text ends with a space, a semicolon and a line break, and
    // exactly those three characters are replaced. A helper with another ending would lose part of
    // its own text here. With no parameters, the events port leaves the same ending.
    text.replace (text.size() - 3, 3, " .\n");
    return text;
}

// The notification symbols are the parameter IDs that writeParameterPort also uses as port
// symbols; they must match for a port's values to reach the panel. ui:floatProtocol is what
// portEvent receives as format 0. ui:parent is required because Lv2Ui::create returns null without
// it.
std::string Lv2Bundle::uiTtl (juce::AudioProcessor& processor) const
{
    std::ostringstream ttl;
    ttl << prefixes << "<" << identity.uiUri() << ">\n"
        << "\ta ui:X11UI ;\n"
        << "\tlv2:requiredFeature ui:parent ;\n"
        << "\tlv2:optionalFeature ui:idleInterface , ui:resize , ui:touch , <http://lv2plug.in/ns/ext/instance-access> "
           ",\n"
        << "\t\turid:map ;\n"
        << "\tlv2:extensionData ui:idleInterface , ui:resize";

    // The panel follows every parameter the host changes.
    for (const auto* parameter : processor.getParameters())
        if (const auto* withId = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            ttl << " ;\n"
                << "\tui:portNotification [\n"
                << "\t\tui:plugin <" << identity.pluginUri << "> ;\n"
                << "\t\tlv2:symbol " << literal (withId->getParameterID().toStdString()) << " ;\n"
                << "\t\tui:protocol ui:floatProtocol\n"
                << "\t]";
    // Each notification writes its separator in front of itself, so the statement closes the same
    // way with or without parameters.
    ttl << " .\n";
    return ttl.str();
}
