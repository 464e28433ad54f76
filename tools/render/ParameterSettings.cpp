#include "tools/render/ParameterSettings.h"

#include "presets/FactoryPresets.h"
#include "presets/PresetState.h"
#include "processor/EmberFinish.h"
#include "tools/render/RenderError.h"

#include <algorithm>

namespace
{
std::string parameterIdsOf (EmberFinish& processor)
{
    std::string ids;

    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            ids += (ids.empty() ? "" : ", ") + withId->paramID.toStdString();

    return ids;
}

juce::RangedAudioParameter& parameterWithId (EmberFinish& processor, const std::string& id)
{
    if (auto* parameter = processor.getParameterTree().getParameter (juce::String (id)))
        return *parameter;

    throw RenderError (ExitCode::parameter, processor.getName().toStdString() + " has no parameter \"" + id
                                                + "\"; its parameters are " + parameterIdsOf (processor));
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
        if (assignment.value != 0.0 && assignment.value != 1.0)
            throw RenderError (ExitCode::parameter, where + assignment.id + " takes 0 (off) or 1 (on)");

        return;
    }

    const auto& range = parameter.getNormalisableRange();

    if (assignment.value < range.start || assignment.value > range.end)
        throw RenderError (ExitCode::parameter, where + assignment.id + " takes " + juce::String (range.start).toStdString()
                                                    + " to " + juce::String (range.end).toStdString());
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
        throw RenderError (ExitCode::parameter, processor.getName().toStdString() + " has no preset \"" + name
                                                    + "\"; its presets are " + presetNamesOf (processor.getVariantIndex()));

    applyPreset (processor, *preset);
}
} // namespace

void applyParameterSettings (EmberFinish& processor, const std::vector<ParameterAssignment>& assignments)
{
    for (const auto& assignment : assignments)
    {
        auto& parameter = parameterWithId (processor, assignment.id);
        checkInRange (parameter, assignment);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) assignment.value));
    }
}

void applyProductSettings (EmberFinish& processor, const RenderOptions& options)
{
    if (options.preset)
        applyPresetNamed (processor, *options.preset);

    applyParameterSettings (processor, options.assignments);
}

std::string presetListing (int variantIndex)
{
    const auto presets = presetsOf (variantIndex);
    size_t width = 0;

    for (const auto* preset : presets)
        width = std::max (width, std::string (preset->name).size());

    std::string listing;

    for (const auto* preset : presets)
    {
        const std::string name (preset->name);
        listing += name + std::string (width + 3 - name.size(), ' ') + preset->purpose + "\n";
    }

    return listing;
}
