#pragma once

#include "processor/display/DisplayFeed.h"
#include "processor/shell/HostBypass.h"
#include "processor/limiting/LimiterStage.h"
#include "processor/oversampling/PolyphaseOversampler.h"
#include "processor/chain/SignalChain.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

// The plug-in's audio processor. One class serves the whole product family: a negative
// variantIndex builds the full mastering chain, 0..4 the single-section product of that row of
// sectionTable (processor/interface/SectionRegistry.h).
class EmberFinish : public juce::AudioProcessor
{
public:
    explicit EmberFinish (int variantIndex);
    ~EmberFinish() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int variantIndex);

    // Indexes into paramValues: first the slots' values (input, sections, output), then the section
    // switches in slot order.
    static constexpr int numParamValues = numSlots + (int) numSections;
    static constexpr int enabledIndex (int slot) { return numSlots + slot - firstSectionSlot; }

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void reset() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    // The host's bypass (VST3's bypass parameter, LV2's enabled port): the input delayed by the
    // latency, while the chain keeps running for a click-free return.
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    int getVariantIndex() const noexcept { return variantIndex; }
    bool isFullChain() const noexcept { return variantIndex < 0; }
    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    const std::array<std::atomic<float>*, numParamValues>& getParamValues() const noexcept { return paramValues; }

    // What the audio thread publishes for the panel.
    std::atomic<float>& getLimiterReduction() noexcept { return limiterReduction; }
    DisplayRecord& getDisplayRecord() noexcept { return displayFeed.record(); }

    // The audio path's parts, for inspection.
    const SignalChain& getSignalChain() const noexcept { return chain; }
    const LimiterStage& getLimiterStage() const noexcept { return limiterStage; }

    // The wide path's instruction set, so tests can hold every set the machine has to one reference.
    bool useInstructionSet (wide::InstructionSet set) noexcept { return chain.useInstructionSet (set); }

private:
    // Computes exactly what the framework's two-stage polyphase IIR oversampler does, faster.
    using Oversampler = PolyphaseOversampler;

    static BusesProperties stereoInAndOut();
    static juce::Identifier treeIdentifier (int variantIndex);
    static std::unique_ptr<Oversampler> makeOversampler (size_t numChannels, int maxBlock);
    static int latencyOf (const Oversampler&);
    void cacheParamValues();
    LimiterStage::Parameters limiterParameters();
    void resetParametersToDefaults();

    void processHostBlock (juce::AudioBuffer<float>&, bool bypassed) noexcept;
    void processChunk (juce::dsp::AudioBlock<float> chunk) noexcept;
    float effectiveSlotValue (int slot) const noexcept;
    SignalChain::SlotValues effectiveSlotValues() const noexcept;

    const int variantIndex;
    juce::AudioProcessorValueTreeState parameters;
    std::array<std::atomic<float>*, numParamValues> paramValues {};

    std::unique_ptr<Oversampler> oversampler;   // present only while prepared
    int maxBlock = 1;
    size_t chainChannels = 0;
    DisplayFeed displayFeed;
    LimiterStage limiterStage;
    SignalChain chain;
    HostBypass hostBypass;
    std::atomic<float> limiterReduction { 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmberFinish)
};
