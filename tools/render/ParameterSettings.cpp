/*
 * Turns a preset name and a list of id and value pairs into parameter values on a processor, and
 * prints presets back in the same id=value form. applyProductSettings applies the preset, then
 * hands the assignments to applyParameterSettings, which looks up, checks and sets them one by
 * one. presetListing reads its values from processors it builds itself, so it needs none from the
 * caller.
 */
#include "tools/render/ParameterSettings.h"

#include "presets/FactoryPresets.h"
#include "presets/PresetState.h"
#include "processor/shell/EmberFinish.h"
#include "tools/render/ListingColumns.h"
#include "tools/render/RenderError.h"

#include <algorithm>
#include <cmath>

namespace
{
std::string parameterIdsOf (EmberFinish& processor)
{
    std::string ids;

    // Parameters without an id could not be set by name, so the cast leaves them out of the
    // message.
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            ids += (ids.empty() ? "" : ", ") + withId->paramID.toStdString();

    return ids;
}

juce::RangedAudioParameter& parameterWithId (EmberFinish& processor, const std::string& id)
{
    // The tree returns null for an id it does not know; the reference handed back belongs to the
    // processor and must not outlive it.
    if (auto* parameter = processor.getParameterTree().getParameter (juce::String (id)))
        return *parameter;

    throw RenderError (ExitCode::parameter,
                       processor.getName().toStdString() + " has no parameter \"" + id + "\"; its parameters are "
                           + parameterIdsOf (processor));
}

bool isSwitch (const juce::RangedAudioParameter& parameter)
{
    return dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr;
}

// A switch is on or off: values between the two would only be rounded, so they are refused.
void checkInRange (const juce::RangedAudioParameter& parameter, const ParameterAssignment& assignment)
{
    const auto where = assignment.id + "=" + juce::String (assignment.value).toStdString() + " is out of range: ";

    if (isSwitch (parameter))
    {
        // Exact comparison works here because 0 and 1 are exact as doubles; 0.5 is refused, though
        // it lies within the switch's range.
        if (assignment.value != 0.0 && assignment.value != 1.0)
            throw RenderError (ExitCode::parameter, where + assignment.id + " takes 0 (off) or 1 (on)");

        return;
    }

    const auto& range = parameter.getNormalisableRange();

    // Both ends of the range are accepted: for a range of -12 to 12, 12 passes and 12.5 is
    // refused.
    if (assignment.value < range.start || assignment.value > range.end)
        throw RenderError (ExitCode::parameter,
                           where + assignment.id + " takes " + juce::String (range.start).toStdString() + " to "
                               + juce::String (range.end).toStdString());
}
std::string presetNamesOf (int variantIndex)
{
    std::string names;

    for (const auto* preset : presetsOf (variantIndex))
        names += (names.empty() ? "\"" : ", \"") + std::string (preset->name) + "\"";

    return names;
}

void applyPresetNamed (EmberFinish& processor, const std::string& name)
{
    const auto* preset = findPreset (processor.getVariantIndex(), name);

    if (preset == nullptr)
        throw RenderError (ExitCode::parameter,
                           processor.getName().toStdString() + " has no preset \"" + name + "\"; its presets are "
                               + presetNamesOf (processor.getVariantIndex()));

    applyPreset (processor, *preset);
}
// The preset table gives values to at most four decimals; a value taken back through the
// parameter's normalised range is a float's rounding away from them (0 dB as 1.9e-06 dB).
double toTableDecimals (double value)
{
    // Four decimals are kept by rounding at 10000 times the value: 1.9e-06 becomes 0.019, which
    // rounds to 0, while 0.35000002 comes back as 0.35.
    return std::round (value * 1.0e4) / 1.0e4 + 0.0;   // + 0.0: no "-0"
}

// Every parameter the preset leaves the product with, as --set takes it: the preset's value or,
// for a parameter it does not name, the default.
std::string settingsOf (int variantIndex, const FactoryPreset& preset)
{
    // A fresh processor for each preset keeps the values of one preset from showing up in the next
    // one's line.
    EmberFinish processor (variantIndex);
    applyPreset (processor, preset);
    std::string settings;

    // getValue gives the normalised 0 to 1 position, so convertFrom0to1 is needed to print the
    // units that --set takes.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            settings += (settings.empty() ? "" : " ") + ranged->paramID.toStdString() + "="
                + juce::String (toTableDecimals (ranged->convertFrom0to1 (ranged->getValue()))).toStdString();

    return settings;
}
}   // namespace

void applyParameterSettings (EmberFinish& processor, const std::vector<ParameterAssignment>& assignments)
{
    // An id given twice ends with its later value. A throw part of the way leaves the earlier
    // assignments in place, as nothing is rolled back.
    for (const auto& assignment : assignments)
    {
        auto& parameter = parameterWithId (processor, assignment.id);
        checkInRange (parameter, assignment);
        // The host-facing setter takes a normalised value, hence the conversion from the
        // parameter's own units after the range check.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) assignment.value));
    }
}

void applyProductSettings (EmberFinish& processor, const RenderOptions& options)
{
    // The preset must go first: it sets every parameter, so applied second it would wipe out the
    // assignments.
    if (options.preset)
        applyPresetNamed (processor, *options.preset);

    applyParameterSettings (processor, options.assignments);
}

std::string presetListing (int variantIndex, PresetDetail detail)
{
    const auto presets = presetsOf (variantIndex);
    // Measured over all the presets before the loop, because besideName needs the same width for
    // each row.
    const auto longest = longestName (presets, [] (const FactoryPreset* preset) { return preset->name; });

    std::string listing;

    for (const auto* preset : presets)
    {
        listing += besideName (preset->name, longest, preset->purpose) + "\n";

        if (detail == PresetDetail::withSettings)
            listing += "    " + settingsOf (variantIndex, *preset) + "\n";
    }

    return listing;
}
