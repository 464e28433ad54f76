#include "presets/PresetState.h"

#include "processor/shell/EmberFinish.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace
{
[[noreturn]] void refuse (const FactoryPreset& preset, const std::string& problem)
{
    throw std::invalid_argument ("preset \"" + std::string (preset.name) + "\": " + problem);
}

// Only values away from their default are set back: a parameter at its default keeps the exact
// value it was made with, which the round trip through the normalised range would blur by a few
// millionths.
void resetToDefaults (EmberFinish& processor)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getValue() != parameter->getDefaultValue())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
}

// A value the parameter would move to its nearest step (or clamp into its range) would not come
// back from a saved project as written, so the table may hold only values on a step; the float
// arithmetic of the parameter's range (a few millionths of a dB) is allowed for.
bool holdsExactly (const juce::RangedAudioParameter& parameter, double value)
{
    const auto& range = parameter.getNormalisableRange();
    if (value < range.start || value > range.end)
        return false;

    const auto held = (double) parameter.convertFrom0to1 (parameter.convertTo0to1 ((float) value));
    const auto step = range.interval > 0.0f ? (double) range.interval : 1.0e-4 * (double) (range.end - range.start);
    return std::abs (held - value) <= 0.01 * step;
}
}   // namespace

void applyPreset (EmberFinish& processor, const FactoryPreset& preset)
{
    const bool sameProduct = preset.variantIndex == processor.getVariantIndex()
        || (preset.variantIndex < 0 && processor.isFullChain());
    if (! sameProduct)
        refuse (preset, "belongs to another product than " + processor.getName().toStdString());

    resetToDefaults (processor);
    std::set<std::string> seen;

    for (const auto& value : preset.values)
    {
        auto* parameter = processor.getParameterTree().getParameter (value.id);

        if (parameter == nullptr)
            refuse (preset, processor.getName().toStdString() + " has no parameter \"" + value.id + "\"");
        if (! seen.insert (value.id).second)
            refuse (preset, "sets \"" + std::string (value.id) + "\" twice");
        if (! holdsExactly (*parameter, value.value))
            refuse (preset,
                    "\"" + std::string (value.id) + "\" cannot hold " + juce::String (value.value).toStdString());

        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value.value));
    }
}

juce::MemoryBlock presetState (const FactoryPreset& preset)
{
    EmberFinish processor (preset.variantIndex);
    applyPreset (processor, preset);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

float plainValue (const juce::RangedAudioParameter& parameter, float normalised)
{
    const auto& range = parameter.getNormalisableRange();
    const double value = range.convertFrom0to1 (normalised);
    if (range.interval <= 0.0f)
        return (float) value;

    // Rounded to as many decimals as the step has (the step itself is a float, 0.001 is not).
    const int decimals = std::max (0, (int) std::ceil (-std::log10 ((double) range.interval) - 1.0e-6));
    const double scale = std::pow (10.0, decimals);
    return (float) (std::round (value * scale) / scale);
}

std::vector<std::pair<std::string, float>> presetValues (const FactoryPreset& preset)
{
    EmberFinish processor (preset.variantIndex);
    applyPreset (processor, preset);

    std::vector<std::pair<std::string, float>> values;
    for (const auto* parameter : processor.getParameters())
        if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            values.emplace_back (ranged->getParameterID().toStdString(), plainValue (*ranged, ranged->getValue()));
    return values;
}
