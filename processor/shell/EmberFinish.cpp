#include "processor/shell/EmberFinish.h"

#include "processor/dsp/FiniteOrZero.h"
#include "processor/interface/ParameterIds.h"
#include "processor/interface/SectionRegistry.h"

#include <cmath>

namespace
{
const juce::String familyPrefix { "Tovrel Brannoch " };
const juce::String fullChainName { "Tovrel Brannoch Hexley Master" };

// One bad sample from upstream would otherwise leave the oversampler's and the sections'
// recursive state non-finite until the next prepare, silencing the track.
void replaceNonFiniteByZero (const juce::dsp::AudioBlock<float>& chunk) noexcept
{
    for (size_t ch = 0; ch < chunk.getNumChannels(); ++ch)
    {
        float* samples = chunk.getChannelPointer (ch);
        for (size_t i = 0; i < chunk.getNumSamples(); ++i)
            samples[i] = finiteOrZero (samples[i]);
    }
}

// The framework's XML reader can loop for ever on text that is not valid UTF-8 (a '&' followed by
// stray continuation bytes inside a quoted value), hanging the host that loads the project. Such a
// block is refused before it gets there, like text that does not parse; the bytes checked are
// those the reader would take.
bool holdsValidText (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8)
        return true;   // the reader refuses it anyway

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    return length <= 0
        || juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data) + 8,
                                                  std::min (sizeInBytes - 8, length));
}

// Whether a saved value's text reads as no number: "nan", or an exponent with more digits than any
// double's. The framework's parser gathers an exponent in an int, which a long one overflows
// (undefined behaviour), so this is decided before it parses anything.
bool readsAsNoNumber (const juce::String& text)
{
    if (const int e = text.indexOfAnyOf ("eE"); e >= 0)
    {
        const auto exponent = text.substring (e + 1).trimCharactersAtStart ("+-").trimCharactersAtStart ("0");
        int digits = 0;
        while (digits < exponent.length() && juce::CharacterFunctions::isDigit (exponent[digits]))
            ++digits;
        if (digits > 3)
            return true;
    }
    return std::isnan (text.getDoubleValue());
}

// A saved value that reads as no number would reach its parameter as NaN or garbage: the host
// would show it and the full chain's gains would turn to silence. It counts as missing instead,
// so the parameter takes its default.
void dropValuesThatAreNoNumber (juce::XmlElement& state)
{
    for (auto* param : state.getChildIterator())
        if (param->hasAttribute ("value") && readsAsNoNumber (param->getStringAttribute ("value")))
            param->removeAttribute ("value");
}
}   // namespace

juce::AudioProcessor::BusesProperties EmberFinish::stereoInAndOut()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

EmberFinish::EmberFinish (int variant)
    : AudioProcessor (stereoInAndOut()),
      variantIndex (variant),
      parameters (*this, nullptr, treeIdentifier (variant), createParameterLayout (variant)),
      limiterStage (limiterParameters())
{
    cacheParamValues();

    // Hosts read the latency before they prepare; it does not depend on the rate.
    setLatencySamples (latencyOf (*makeOversampler (1, 1)));
}

EmberFinish::~EmberFinish() = default;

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
        paramValues[inputSlot] = rawValue (parameterIds::input);
        paramValues[outputSlot] = rawValue (parameterIds::output);
    }

    // The section parameters the variant has; the others stay null.
    for (const auto& section : sectionTable)
    {
        paramValues[(size_t) section.slot] = rawValue (section.amountId);
        paramValues[(size_t) enabledIndex (section.slot)] = rawValue (section.enabledId);
    }
}

LimiterStage::Parameters EmberFinish::limiterParameters()
{
    return { parameters.getRawParameterValue (parameterIds::limiterEnabled),
             parameters.getRawParameterValue (parameterIds::limiterThreshold),
             parameters.getRawParameterValue (parameterIds::limiterRelease) };
}

const juce::String EmberFinish::getName() const
{
    if (isFullChain())
        return fullChainName;

    return familyPrefix + sectionTable.at ((size_t) variantIndex).displayName;
}

//==============================================================================
// The audio path: up-sample by four, input gain, the sections in slot order, output gain,
// down-sample, then (full chain only) the limiter stage.

std::unique_ptr<EmberFinish::Oversampler> EmberFinish::makeOversampler (size_t numChannels, int maxBlock)
{
    auto made = std::make_unique<Oversampler> (numChannels);
    made->initProcessing ((size_t) maxBlock);
    return made;
}

int EmberFinish::latencyOf (const Oversampler& o)
{
    return (int) std::nearbyint (o.getLatencyInSamples());
}

void EmberFinish::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    maxBlock = std::max (1, samplesPerBlock);
    displayFeed.prepare (sampleRate);

    const int outputChannels = getTotalNumOutputChannels();
    oversampler = makeOversampler ((size_t) outputChannels, maxBlock);
    setLatencySamples (latencyOf (*oversampler));
    chainChannels = std::min ((size_t) outputChannels, SignalChain::maxChannels);

    if (isFullChain())
        limiterStage.prepare (sampleRate, outputChannels, maxBlock);

    chain.prepare (sampleRate, effectiveSlotValues());
    hostBypass.prepare (sampleRate, outputChannels, maxBlock, getLatencySamples());
}

void EmberFinish::releaseResources()
{
    oversampler.reset();
    hostBypass.reset();
}

// The host's playback stopped: the bypass's held input is from before the stop.
void EmberFinish::reset()
{
    hostBypass.reset();
}

void EmberFinish::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processHostBlock (buffer, false);
}

void EmberFinish::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processHostBlock (buffer, true);
}

void EmberFinish::processHostBlock (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
{
    if (oversampler == nullptr)
        return;

    // Only the channels the chain was prepared for; the accepted layouts never bring more.
    const auto block = juce::dsp::AudioBlock<float> (buffer)
                           .getSubsetChannelBlock (0, std::min ((size_t) buffer.getNumChannels(), chainChannels));
    const size_t length = block.getNumSamples();

    // A block whose buses carry no channels holds nothing to process; the sections and the
    // oversampler keep their state for the next one.
    if (block.getNumChannels() == 0)
        return;

    for (size_t start = 0; start < length; start += (size_t) maxBlock)
    {
        const auto chunk = block.getSubBlock (start, std::min ((size_t) maxBlock, length - start));
        hostBypass.keepInput (chunk);
        processChunk (chunk);
        hostBypass.blend (chunk, bypassed);
    }
}

void EmberFinish::processChunk (juce::dsp::AudioBlock<float> chunk) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    if (displayFeed.isActive())
        displayFeed.displayAnalysis (chunk, paramValues[inputSlot], getPlayHead());

    replaceNonFiniteByZero (chunk);

    chain.setTargets (effectiveSlotValues());
    const bool limiterRuns = isFullChain() && limiterStage.controlStep();

    // The oversampler hands back all the channels it was built for; the chain takes the chunk's.
    const auto oversampled = oversampler->processSamplesUp (chunk).getSubsetChannelBlock (0, chunk.getNumChannels());
    chain.process (oversampled);
    oversampler->processSamplesDown (chunk);

    if (limiterRuns)
        limiterStage.audioStep (chunk);

    limiterReduction.store (limiterRuns ? limiterStage.reduction() : 0.0f, std::memory_order_relaxed);
}

// A slot's value as the chain sees it: 0 where the variant lacks the parameter or the section is
// switched off.
float EmberFinish::effectiveSlotValue (int slot) const noexcept
{
    const auto* value = paramValues[(size_t) slot];
    if (value == nullptr)
        return 0.0f;

    if (slot != inputSlot && slot != outputSlot)
    {
        const auto* enabled = paramValues[(size_t) enabledIndex (slot)];
        if (enabled == nullptr || enabled->load (std::memory_order_relaxed) < 0.5f)
            return 0.0f;
    }

    return value->load (std::memory_order_relaxed);
}

SignalChain::SlotValues EmberFinish::effectiveSlotValues() const noexcept
{
    SignalChain::SlotValues values {};
    for (int slot = 0; slot < numSlots; ++slot)
        values[(size_t) slot] = effectiveSlotValue (slot);
    return values;
}

double EmberFinish::getTailLengthSeconds() const
{
    return 0.0;
}

bool EmberFinish::acceptsMidi() const
{
    return false;
}

bool EmberFinish::producesMidi() const
{
    return false;
}

// The panel belongs to the products (plugins/PluginProduct); the processor alone has none.
bool EmberFinish::hasEditor() const
{
    return false;
}

juce::AudioProcessorEditor* EmberFinish::createEditor()
{
    return nullptr;
}

int EmberFinish::getNumPrograms()
{
    return 1;
}

int EmberFinish::getCurrentProgram()
{
    return 0;
}

void EmberFinish::setCurrentProgram (int index)
{
    if (index == 0)
        resetParametersToDefaults();
}

void EmberFinish::resetParametersToDefaults()
{
    for (auto* parameter : getParameters())
    {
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
    const auto state = parameters.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void EmberFinish::setStateInformation (const void* data, int sizeInBytes)
{
    if (! holdsValidText (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    // A block from another product of the family carries another root name and is ignored.
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    dropValuesThatAreNoNumber (*xml);
    parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

bool EmberFinish::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto input = layout.getMainInputChannelSet();
    const auto output = layout.getMainOutputChannelSet();

    return input == output && (output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo());
}
