#include "tools/measure/ProductRun.h"

#include "processor/EmberFinish.h"
#include "processor/ParameterIds.h"
#include "processor/SectionRegistry.h"

#include <algorithm>
#include <cctype>

namespace
{
void setPlainValue (EmberFinish& processor, const char* id, float value)
{
    if (auto* parameter = processor.getParameterTree().getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void applySetting (EmberFinish& processor, const ProductSetting& setting)
{
    for (const auto& section : sectionTable)
        setPlainValue (processor, section.amountId, setting.amount);
    setPlainValue (processor, parameterIds::limiterEnabled, setting.limiterOn ? 1.0f : 0.0f);
    setPlainValue (processor, parameterIds::limiterThreshold, setting.limiterThreshold);
}

void useMono (EmberFinish& processor)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    processor.setBusesLayout (mono);
}

template <typename AfterBlock>
std::vector<float> runInBlocks (const ProductSetting& setting, const std::vector<float>& input, int block,
                                AfterBlock afterBlock)
{
    EmberFinish processor (setting.variantIndex);
    useMono (processor);
    applySetting (processor, setting);
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (measureRate, block);
    processor.prepareToPlay (measureRate, block);

    // Zeros after the end push the last `latency` samples out; as many are dropped from the start.
    const size_t latency = (size_t) std::max (0, processor.getLatencySamples());
    std::vector<float> samples (input);
    samples.resize (input.size() + latency, 0.0f);

    juce::MidiBuffer noMidi;
    for (size_t start = 0; start < samples.size(); start += (size_t) block)
    {
        const int count = (int) std::min ((size_t) block, samples.size() - start);
        float* channels[] = { samples.data() + start };
        juce::AudioBuffer<float> view (channels, 1, count);
        processor.processBlock (view, noMidi);
        afterBlock (processor);
    }

    return { samples.begin() + (std::ptrdiff_t) latency, samples.end() };
}
} // namespace

std::vector<float> runProduct (const ProductSetting& setting, const std::vector<float>& input)
{
    return runInBlocks (setting, input, measureBlock, [] (EmberFinish&) {});
}

RunWithReduction runProductWithReduction (const ProductSetting& setting, const std::vector<float>& input, int block)
{
    RunWithReduction run;
    run.output = runInBlocks (setting, input, block, [&run] (EmberFinish& processor) {
        run.reductionPerBlock.push_back (processor.getLimiterReduction().load());
    });
    return run;
}

std::string productTitle (int variantIndex)
{
    if (variantIndex < 0 || variantIndex >= (int) numSections)
        return "Hexley Master";
    return sectionTable[(size_t) variantIndex].displayName;
}

std::string productStem (int variantIndex)
{
    if (variantIndex < 0 || variantIndex >= (int) numSections)
        return "master";
    std::string stem = sectionTable[(size_t) variantIndex].displayName;
    std::transform (stem.begin(), stem.end(), stem.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    return stem;
}
