/*
 * Declares the processor shared by all products, which differ only in the variant index fixed at
 * construction. That index selects the parameter layout, the name and the state's root tag, while
 * callers reach parameters either through the tree or through the cached array of atomics.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// The plug-in's audio processor. One class serves the whole product family: a negative
// variantIndex builds the full mastering chain, 0..4 the single-section product of that row of
// sectionTable.
class EmberFinish : public juce::AudioProcessor
{
public:
    explicit EmberFinish (int variantIndex);
    ~EmberFinish() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int variantIndex);

    // Indexes into paramValues: 0..6 are the slot values, 6 + slot the section switches.
    static constexpr int numParamValues = 12;
    // Slot 3 has its switch at 9. With 12 entries only slots 1 to 5 give a valid switch index:
    // slot 0 would land on the value of slot 6, and slot 6 past the end.
    static constexpr int enabledIndex (int slot) { return 6 + slot; }

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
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
    // In a single-section product most of these pointers are null, so check an entry before
    // reading through it unless the variant is known to fill it.
    const std::array<std::atomic<float>*, numParamValues>& getParamValues() const noexcept { return paramValues; }

private:
    static BusesProperties stereoInAndOut();
    static juce::Identifier treeIdentifier (int variantIndex);
    void cacheParamValues();
    void resetParametersToDefaults();

    const int variantIndex;
    juce::AudioProcessorValueTreeState parameters;
    // Points at atomics owned by the parameter tree above, so the pointers are valid only while
    // this processor exists.
    std::array<std::atomic<float>*, numParamValues> paramValues {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmberFinish)
};
