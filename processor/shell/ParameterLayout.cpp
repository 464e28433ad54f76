/*
 * Builds the parameter list that the processor's constructor hands to its value tree. A negative
 * variant gets the gains, all section amounts and switches and the limiter; any other gets one row
 * of sectionTable. Both ways go through the same makers, so a section keeps its id, range and
 * default in either product. The processor later finds its values by these ids, and a section left
 * out here reads as 0 in the chain.
 */
#include "processor/shell/EmberFinish.h"
#include "processor/interface/ParameterIds.h"
#include "processor/interface/SectionRegistry.h"

namespace
{
constexpr int versionHint = 1;
// Gives a 0 to 1 amount 1001 positions; the two dB gains use the same step.
constexpr float amountStep = 0.001f;

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id, const juce::String& name, float start,
                                                      float end, float step, float skew, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, versionHint }, name,
                                                        juce::NormalisableRange<float> (start, end, step, skew),
                                                        defaultValue);
}

std::unique_ptr<juce::AudioParameterBool> makeBool (const juce::String& id, const juce::String& name, bool defaultValue)
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, versionHint }, name, defaultValue);
}

std::unique_ptr<juce::AudioParameterFloat> makeAmount (const SectionInfo& section)
{
    return makeFloat (section.amountId, section.displayName, 0.0f, 1.0f, amountStep, 1.0f, section.defaultAmount);
}

std::unique_ptr<juce::AudioParameterBool> makeSectionSwitch (const SectionInfo& section)
{
    return makeBool (section.enabledId, juce::String (section.displayName) + " Enabled", true);
}

void addSingleSection (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const SectionInfo& section)
{
    layout.add (makeAmount (section));
    layout.add (makeSectionSwitch (section));
}

void addFullChain (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    layout.add (makeFloat (parameterIds::input, "Input (dB)", -24.0f, 24.0f, amountStep, 1.0f, 0.0f));

    // lastSectionSlot is itself a section, hence the inclusive bound. Amounts lie between input
    // and output, and the switches follow in a second pass, the same order as paramValues.
    for (int slot = firstSectionSlot; slot <= lastSectionSlot; ++slot)
        layout.add (makeAmount (sectionInSlot (slot)));

    layout.add (makeFloat (parameterIds::output, "Output (dB)", -24.0f, 24.0f, amountStep, 1.0f, 0.0f));

    for (int slot = firstSectionSlot; slot <= lastSectionSlot; ++slot)
        layout.add (makeSectionSwitch (sectionInSlot (slot)));

    layout.add (makeBool (parameterIds::limiterEnabled, "Limiter Enabled", false));
    layout.add (makeFloat (parameterIds::limiterThreshold, "Limiter Threshold", -30.0f, 0.0f, 0.01f, 1.0f, -2.0f));
    // A skew below 1 gives low values more of the travel: the default 100 sits at (99 / 999) ^
    // 0.35, about 0.45, where a linear range would put it near 0.1.
    layout.add (makeFloat (parameterIds::limiterRelease, "Limiter Release", 1.0f, 1000.0f, 1.0f, 0.35f, 100.0f));
}
}   // namespace

juce::AudioProcessorValueTreeState::ParameterLayout EmberFinish::createParameterLayout (int variantIndex)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // The sign must be tested first: cast to size_t, a negative variant would become a huge row
    // number, and at() throws beyond the table.
    if (variantIndex < 0)
        addFullChain (layout);
    else
        addSingleSection (layout, sectionTable.at ((size_t) variantIndex));

    return layout;
}
