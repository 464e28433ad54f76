// Renders a product's panel without a window, in a chosen state, to a PNG.
//
//   panel-shot OUT.png [--product NAME] [--size WxH] [--scale 1|2] [--section on|off] [--amount 0..1]
//                      [--limiter on|off] [--meter 0..1] [--card SECONDS] [--level 0..1]
//
// The panel is posed the way it gets there in a host: parameters are set, the audio side publishes
// a steady tone with a beat at 120 BPM at the given input level, and the timer runs for two
// seconds so that everything settles; the meter level and the card clock are then set as asked.
#include "editor/HexleyEditor.h"
#include "processor/shell/EmberFinish.h"
#include "processor/interface/SectionRegistry.h"
#include "tools/catalogue/ProductCatalogue.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>
#include <map>
#include <optional>

namespace
{
std::string usage()
{
    return "usage: panel-shot OUT.png [--product NAME] [--size WxH] [--scale 1|2] [--section on|off]\n"
           "                  [--amount 0..1] [--limiter on|off] [--meter 0..1] [--card SECONDS] [--level 0..1]\n"
           "  NAME: "
        + productNamesForHelp() + " (default: tape)\n";
}

constexpr int ticksPerSecond = 60;
constexpr int settleTicks = 2 * ticksPerSecond;

struct ShotOptions
{
    juce::File output;
    int variant = productVariants::tape;
    int width = 0, height = 0;   // 0: the panel's initial size
    float scale = 1.0f;
    bool sectionOn = true;
    float amount = 0.5f;
    bool limiterOn = true;
    float meterLevel = 0.2f;
    float cardClock = 10.0f;
    float inputLevel = 0.1f;
};

std::optional<int> variantNamed (const juce::String& name)
{
    if (const auto* product = findProduct (name.toStdString()))
        return product->variantIndex;
    return std::nullopt;
}

std::optional<bool> onOrOff (const juce::String& word)
{
    if (word == "on")
        return true;
    if (word == "off")
        return false;
    return std::nullopt;
}

// getFloatValue is content with leading digits, so containsOnly is what turns away trailing text
// such as 0.5x, along with signs and exponents.
std::optional<float> fraction (const juce::String& text)
{
    const auto value = text.getFloatValue();
    if (! text.containsOnly ("0123456789.") || value < 0.0f || value > 1.0f)
        return std::nullopt;
    return value;
}

std::optional<ShotOptions> parseOptions (int argc, char** argv)
{
    if (argc < 2 || juce::String (argv[1]).startsWith ("--"))
        return std::nullopt;

    ShotOptions options;
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    for (int i = 2; i + 1 < argc; i += 2)
    {
        const juce::String key (argv[i]), value (argv[i + 1]);
        bool ok = true;
        // Copies a parsed value into its option, or clears ok and leaves the option as it was. It
        // captures ok by reference, so the shared check after the branches sees the failure.
        const auto take = [&ok] (auto parsed, auto& into)
        {
            if (parsed)
                into = *parsed;
            else
                ok = false;
        };

        if (key == "--product")
            take (variantNamed (value), options.variant);
        else if (key == "--size")
        {
            // 640x400 gives 640 and 400. Without an x the height text is empty and reads as 0,
            // which the check below refuses along with negative sizes.
            options.width = value.upToFirstOccurrenceOf ("x", false, false).getIntValue();
            options.height = value.fromFirstOccurrenceOf ("x", false, false).getIntValue();
            ok = options.width > 0 && options.height > 0;
        }
        else if (key == "--scale")
        {
            options.scale = value.getFloatValue();
            ok = options.scale == 1.0f || options.scale == 2.0f;
        }
        else if (key == "--section")
            take (onOrOff (value), options.sectionOn);
        else if (key == "--limiter")
            take (onOrOff (value), options.limiterOn);
        else if (key == "--amount")
            take (fraction (value), options.amount);
        else if (key == "--meter")
            take (fraction (value), options.meterLevel);
        else if (key == "--level")
            take (fraction (value), options.inputLevel);
        else if (key == "--card")
        {
            options.cardClock = value.getFloatValue();
            ok = value.containsOnly ("0123456789.") && options.cardClock < 24.78f;
        }
        else
            ok = false;

        if (! ok)
        {
            std::cerr << "panel-shot: bad value for " << key << ": " << value << "\n";
            return std::nullopt;
        }
    }
    // The program name, the output and complete pairs make argc even. An odd count means a last
    // key without its value, which the loop passed over: OUT.png --scale has argc 3 and is refused
    // here.
    if (argc % 2 != 0)
        return std::nullopt;
    return options;
}

// The value is normalised, 0 to 1, which is why switches are passed as 0.0f or 1.0f. Begin and end
// mark the change as one gesture for listeners, and an id the tree does not know is passed over.
void setParameter (juce::AudioProcessorValueTreeState& tree, const char* id, float normalisedValue)
{
    if (auto* parameter = tree.getParameter (id))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalisedValue);
        parameter->endChangeGesture();
    }
}

// What the audio thread would publish for a 110 Hz tone at the given level, 120 BPM, playing.
void publishTone (DisplayRecord& record, float inputLevel, double nowMs)
{
    // The running count, taken modulo historySize, gives the place in the ring. The sine's phase
    // uses the same count, so each tick's 64 samples join the previous ones without a jump.
    const auto count = record.historyCount.load();
    constexpr std::uint32_t samplesPerTick = 64;
    for (std::uint32_t i = 0; i < samplesPerTick; ++i)
        record.history[(count + i) % DisplayRecord::historySize] = 1.2f * inputLevel
            * std::sin (0.05f * (float) (count + i));
    // Raised only after the samples are in place, so a reader that goes by this count does not
    // meet unwritten ones.
    record.historyCount = count + samplesPerTick;
    record.inputLevel = inputLevel;
    record.lowBandLevel = 0.4f * inputLevel;
    record.midBandLevel = 0.2f * inputLevel;
    record.highBandLevel = 0.1f * inputLevel;
    record.tempoBpm = 120.0f;
    // A beat lasts 500 ms at 120 BPM, so a clock of 10250 ms is halfway through one, phase 0.5.
    record.beatPhase = (float) std::fmod (nowMs / 500.0, 1.0);
    record.updateCount.fetch_add (1);
}

juce::Image shoot (const ShotOptions& options)
{
    EmberFinish processor (options.variant);
    auto& tree = processor.getParameterTree();
    HexleyEditor editor (processor, tree, &processor.getLimiterReduction(), &processor.getDisplayRecord(),
                         options.variant);
    double now = 10000.0;
    // Captured by reference, so the additions to now in the loop below also move the editor's own
    // clock.
    editor.setClock ([&now] { return now; });
    if (options.width > 0)
        editor.setSize (options.width, options.height);

    for (const auto& section : sectionTable)
    {
        setParameter (tree, section.amountId, options.amount);
        setParameter (tree, section.enabledId, options.sectionOn ? 1.0f : 0.0f);
    }
    setParameter (tree, "limiter_enabled", options.limiterOn ? 1.0f : 0.0f);

    for (int i = 0; i < settleTicks; ++i)
    {
        // Publishing comes before the tick so that each tick finds new data for its own time. The
        // 120 ticks carry the clock from 10000 to 12000 ms.
        publishTone (processor.getDisplayRecord(), options.inputLevel, now);
        now += 1000.0 / ticksPerSecond;
        editor.tick (now, true);
    }

    // Poses that the clock would otherwise decide: no random blink or over flash in a picture.
    auto& animation = editor.getAnimation();
    // These are set after the last tick, with none following, so ticking cannot change them before
    // the snapshot.
    animation.meterLevel = options.meterLevel;
    animation.cardClock = options.cardClock;
    animation.blinkLevel = 0.0f;
    animation.overFlash = 0.0f;

    return editor.createComponentSnapshot (editor.getLocalBounds(), true, options.scale);
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream writes at the end of an existing file, so without the deletion a new PNG
    // would land behind the old one's bytes.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
}   // namespace

int main (int argc, char** argv)
{
    const auto options = parseOptions (argc, argv);
    if (! options)
    {
        std::cerr << usage();
        return 2;
    }

    // Must outlive the processor and editor, which live and die inside shoot. Starting JUCE after
    // the options are parsed lets a usage error return 2 without it; a failed write returns 1.
    juce::ScopedJuceInitialiser_GUI juce;
    const auto image = shoot (*options);
    if (! writePng (image, options->output))
    {
        std::cerr << "panel-shot: cannot write " << options->output.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
