/*
 * Runs one product at one setting over a mono signal and returns its output. Both public functions
 * share runInBlocks, which builds a processor, applies the setting and hands it to BlockLoop with
 * callbacks that copy from the input vector and append to the output. They differ in block size
 * and in the hook that collects the limiter's reduction.
 */
#include "tools/measure/ProductRun.h"

#include "processor/shell/EmberFinish.h"
#include "processor/interface/ParameterIds.h"
#include "processor/interface/SectionRegistry.h"
#include "tools/block-loop/BlockLoop.h"

namespace
{
// Takes the value in the parameter's own units and converts it, as setValueNotifyingHost expects 0
// to 1; an id without a parameter is passed over.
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

// A fresh, prepared processor for every run, so no measurement inherits another's state.
std::vector<float> runInBlocks (const ProductSetting& setting, const std::vector<float>& input, int block,
                                const BlockLoop::ProcessorHook& afterBlock)
{
    EmberFinish processor (setting.variantIndex);
    // Applied before loop.run, so the values are already set when prepareToPlay is called.
    applySetting (processor, setting);

    BlockLoop loop (1, (juce::int64) input.size(), measureRate, block);
    loop.afterBlock = afterBlock;

    std::vector<float> output;
    output.reserve (input.size());
    loop.run (
        processor,
        [&input] (juce::AudioBuffer<float>& buffer, int count, juce::int64 first)
        { buffer.copyFrom (0, 0, input.data() + first, count); },
        [&output] (const juce::AudioBuffer<float>& buffer, int start, int count)
        {
            const auto* samples = buffer.getReadPointer (0, start);
            output.insert (output.end(), samples, samples + count);
        });
    return output;
}
}   // namespace

std::vector<float> runProduct (const ProductSetting& setting, const std::vector<float>& input)
{
    return runInBlocks (setting, input, measureBlock, {});
}

RunWithReduction runProductWithReduction (const ProductSetting& setting, const std::vector<float>& input, int block)
{
    RunWithReduction run;
    // The hook also runs for blocks that flush the latency, so the list can cover more blocks than
    // the output fills: 1000 samples with latency 100 in blocks of 512 give 3 entries, not 2.
    run.output = runInBlocks (setting, input, block,
                              [&run] (juce::AudioProcessor& processor) {
                                  run.reductionPerBlock.push_back (
                                      dynamic_cast<EmberFinish&> (processor).getLimiterReduction().load());
                              });
    return run;
}
