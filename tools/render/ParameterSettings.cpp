#include "tools/render/ParameterSettings.h"

#include "processor/EmberFinish.h"
#include "tools/render/RenderError.h"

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
