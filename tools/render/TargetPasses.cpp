/*
 * Finds the gains that bring a render to a loudness target by running the product over the inputs
 * and measuring the result, with no file written. chooseTargetGains() takes one of two routes: the
 * full chain is measured at several possible input gains, other products once. withChosenGains()
 * then turns the result into options for an ordinary render, and describeChoice() into a report
 * line. describeChoice() reads the target, so it needs the options from before withChosenGains(),
 * which clears it.
 */
#include "tools/render/TargetPasses.h"

#include "processor/shell/EmberFinish.h"
#include "processor/interface/ParameterIds.h"
#include "processor/interface/SectionRegistry.h"
#include "tools/block-loop/BlockLoop.h"
#include "tools/render/LoudnessMeter.h"
#include "tools/render/ParameterSettings.h"
#include "tools/render/ProductChoice.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace
{
constexpr int passBlockSize = 512;

juce::RangedAudioParameter& inputGainOf (EmberFinish& processor)
{
    return *processor.getParameterTree().getParameter (parameterIds::input);
}

bool isMasteringStrip (const RenderOptions& options)
{
    return chosenProduct (options.product).variantIndex == fullChainVariant;
}

void setInputGain (EmberFinish& processor, double gainDb)
{
    auto& parameter = inputGainOf (processor);
    // The host-facing setter takes a value from 0 to 1, so the decibels are first mapped through
    // the parameter's own range.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) gainDb));
}

// One measuring pass: the options' product and settings (with this input gain for the strip) over
// the input, nothing written; the output's loudness, with the options' trim applied.
LoudnessMeter measureRender (const RenderOptions& options, InputAudio& input, std::optional<double> inputGainDb)
{
    // A new processor for each pass keeps the state of one measurement out of the next.
    EmberFinish processor (chosenProduct (options.product).variantIndex);
    applyProductSettings (processor, options);
    // Set after the product settings, so the gain under trial replaces one from the preset or a
    // --set.
    if (inputGainDb)
        setInputGain (processor, *inputGainDb);

    LoudnessMeter meter (input.numChannels(), input.sampleRate());
    const auto trim = (float) juce::Decibels::decibelsToGain (options.trimDb);
    const BlockLoop loop { input.numChannels(), input.length(), input.sampleRate(), passBlockSize };
    loop.run (
        processor,
        [&] (juce::AudioBuffer<float>& block, int count, juce::int64 first) { input.read (block, count, first); },
        [&] (const juce::AudioBuffer<float>& block, int start, int count)
        { meter.measure (block, start, count, trim); });
    return meter;
}

// One pass at an input gain over every input, measured as one programme.
PassMeasurement measureProgramme (const RenderOptions& options, const std::vector<InputAudio*>& inputs,
                                  std::optional<double> inputGainDb)
{
    std::vector<LoudnessMeter> meters;
    for (auto* input : inputs)
        meters.push_back (measureRender (options, *input, inputGainDb));
    // The meters are joined before anything is computed, so the result belongs to the inputs as
    // one programme and is not an average of separate figures.
    const auto programme = LoudnessMeter::programmeOf (meters);
    return { LoudnessMeter::integratedLufs (programme), LoudnessMeter::truePeakDecibels (programme) };
}

std::string passCount (int passes)
{
    return std::to_string (passes) + (passes == 1 ? " pass" : " passes");
}
}   // namespace

TargetGains chooseTargetGains (const RenderOptions& options, const std::vector<InputAudio*>& inputs)
{
    EmberFinish processor (chosenProduct (options.product).variantIndex);
    applyProductSettings (processor, options);
    const auto productName = processor.getName().toStdString();

    // One measurement is enough here: the gain comes after the product and does not change what
    // the product does.
    if (! isMasteringStrip (options))
        return chooseGainAfterProduct (*options.target, measureProgramme (options, inputs, std::nullopt), productName);

    // This processor renders nothing; it supplies the name, the range and the start value. The
    // range is a reference into it, so it has to live until the choice is made.
    const auto& range = inputGainOf (processor).getNormalisableRange();
    const auto startGain = inputGainOf (processor).convertFrom0to1 (inputGainOf (processor).getValue());
    return chooseInputGainAndTrim (
        *options.target, range.start, range.end, startGain,
        [&] (double gainDb) { return measureProgramme (options, inputs, gainDb); }, productName);
}

RenderOptions withChosenGains (RenderOptions options, const TargetGains& gains)
{
    // Added at the end of the list, behind a --set of the same parameter.
    if (isMasteringStrip (options))
        options.assignments.push_back ({ parameterIds::input, gains.inputGainDb });
    options.trimDb = gains.trimDb;
    // Without a target, chooseGainsForTarget() hands options back unchanged, so rendering with
    // these does not start the measuring again.
    options.target.reset();
    options.albumLoudness = false;
    return options;
}

std::string describeChoice (const RenderOptions& options, const TargetGains& gains)
{
    char ceiling[64];
    std::snprintf (ceiling, sizeof (ceiling), ", true peak at most %.1f dBTP: ", options.target->ceilingDbtp);
    const auto how = isMasteringStrip (options)
        ? "input gain " + describeDecibels (gains.inputGainDb, "dB") + ", trim " + describeDecibels (gains.trimDb, "dB")
        : describeDecibels (gains.trimDb, "dB") + " after the product";
    return "target  " + describeLufs (options.target->lufs) + ceiling + how + " (" + passCount (gains.passes) + ")";
}
