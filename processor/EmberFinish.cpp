/*
 * Sets up one product of the family from its variant index and handles its parameters, names and
 * saved state. The constructor builds the parameter tree first and then caches pointers to the raw
 * values, which relies on the tree already existing. The variant also decides the tree's root
 * name, which is written into each saved state and checked when one is loaded.
 */
#include "processor/EmberFinish.h"
#include "processor/SectionTable.h"

namespace
{
const juce::String familyPrefix { "Tovrel Brannoch " };
const juce::String fullChainName { "Tovrel Brannoch Hexley Master" };
} // namespace

juce::AudioProcessor::BusesProperties EmberFinish::stereoInAndOut()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

EmberFinish::EmberFinish (int variant)
    : AudioProcessor (stereoInAndOut()),
      variantIndex (variant),
      parameters (*this, nullptr, treeIdentifier (variant), createParameterLayout (variant))
{
    cacheParamValues();
}

EmberFinish::~EmberFinish() = default;

// The name doubles as the root tag of saved states, so changing a section's displayName would make
// this product ignore states saved before. An index beyond the table throws std::out_of_range
// through at().
juce::Identifier EmberFinish::treeIdentifier (int variant)
{
    if (variant < 0)
        return "EmberFinish";

    return juce::String ("TB") + sectionTable.at ((size_t) variant).displayName;
}

void EmberFinish::cacheParamValues()
{
    auto rawValue = [this] (const char* id) { return parameters.getRawParameterValue (id); };

    if (isFullChain())
    {
        // The position in this list is the slot number, so the order must agree with the slots in
        // sectionTable: "heat" at position 3 fills paramValues[3].
        const char* slotIds[] = { "in", "weight", "ignite", "heat", "air", "punch", "out" };

        for (int slot = 0; slot < numSlots; ++slot)
            paramValues[(size_t) slot] = rawValue (slotIds[slot]);

        for (const auto& section : sectionTable)
            paramValues[(size_t) enabledIndex (section.slot)] = rawValue (section.enabledId);

        return;
    }

    // A single-section product fills just two entries, at the same indexes the full chain uses for
    // that section; the others stay null.
    const auto& section = sectionTable.at ((size_t) variantIndex);
    paramValues[(size_t) section.slot] = rawValue (section.amountId);
    paramValues[(size_t) enabledIndex (section.slot)] = rawValue (section.enabledId);
}

const juce::String EmberFinish::getName() const
{
    if (isFullChain())
        return fullChainName;

    return familyPrefix + sectionTable.at ((size_t) variantIndex).displayName;
}

void EmberFinish::prepareToPlay (double, int) {}

void EmberFinish::releaseResources() {}

void EmberFinish::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

double EmberFinish::getTailLengthSeconds() const { return 0.0; }

bool EmberFinish::acceptsMidi() const { return false; }

bool EmberFinish::producesMidi() const { return false; }

juce::AudioProcessorEditor* EmberFinish::createEditor()
{
    // The host takes ownership of the returned editor.
    return new juce::GenericAudioProcessorEditor (*this);
}

bool EmberFinish::hasEditor() const { return true; }

int EmberFinish::getNumPrograms() { return 1; }

int EmberFinish::getCurrentProgram() { return 0; }

void EmberFinish::setCurrentProgram (int index)
{
    if (index == 0)
        resetParametersToDefaults();
}

void EmberFinish::resetParametersToDefaults()
{
    for (auto* parameter : getParameters())
    {
        // Both values are normalised to 0..1, the scale setValueNotifyingHost expects, so no
        // conversion is needed.
        const auto defaultValue = parameter->getDefaultValue();

        // Written as "not equal" so that a NaN value also counts as moved.
        if (! (parameter->getValue() == defaultValue))
            parameter->setValueNotifyingHost (defaultValue);
    }
}

const juce::String EmberFinish::getProgramName (int index)
{
    return index == 0 ? "Default" : juce::String();
}

void EmberFinish::changeProgramName (int, const juce::String&) {}

void EmberFinish::getStateInformation (juce::MemoryBlock& destData)
{
    // Works on a copy of the tree, so later parameter changes cannot alter what is being written.
    // If no XML results, destData is left as it was.
    const auto state = parameters.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void EmberFinish::setStateInformation (const void* data, int sizeInBytes)
{
    // Gives null for a block that is not in the format copyXmlToBinary writes; the current
    // parameters then stay unchanged.
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    // A block from another product of the family carries another root name and is ignored.
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

bool EmberFinish::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto input = layout.getMainInputChannelSet();
    const auto output = layout.getMainOutputChannelSet();

    // Input and output must match, so mono to stereo is refused, as is any layout wider than
    // stereo.
    return input == output
        && (output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo());
}
