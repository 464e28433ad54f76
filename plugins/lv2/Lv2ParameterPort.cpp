/*
 * Translates between a control port's units and the framework's 0 to 1 values. Switches are
 * decided first, at 0.5; ranged parameters then use their own conversion.
 */
#include "plugins/lv2/Lv2ParameterPort.h"

namespace lv2ParameterPort
{
bool isSwitch (const juce::AudioProcessorParameter& parameter)
{
    return parameter.isBoolean();
}

float portValue (const juce::AudioProcessorParameter& parameter, float normalised)
{
    if (isSwitch (parameter))
        return normalised >= 0.5f ? 1.0f : 0.0f;

    if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter))
        return ranged->convertFrom0to1 (normalised);

    return normalised;
}

float normalisedValue (const juce::AudioProcessorParameter& parameter, float value)
{
    if (isSwitch (parameter))
        return value >= 0.5f ? 1.0f : 0.0f;

    if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter))
        return ranged->convertTo0to1 (value);

    // A parameter without a range has no units to convert, so its port value is only clamped.
    return juce::jlimit (0.0f, 1.0f, value);
}
}   // namespace lv2ParameterPort
