#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A parameter as an LV2 control port carries it: in the parameter's own units (a switch as 0 or
// 1), where the framework's parameters take values from 0 to 1.
namespace lv2ParameterPort
{
bool isSwitch (const juce::AudioProcessorParameter&);

// The port value of a normalised parameter value, and the normalised value a port value sets:
// clamped into the range, a switch on from 0.5.
float portValue (const juce::AudioProcessorParameter&, float normalised);
float normalisedValue (const juce::AudioProcessorParameter&, float portValue);
}   // namespace lv2ParameterPort
