// What the panel costs the message thread: a full paint at the sizes it opens and grows to, one
// second of the settled animated panel with audio playing (every tick's repaint regions, painted),
// and the first ten seconds after it opens. Beside them, one second of the same product's audio,
// so that the run ends with each animated case as a multiple of the audio it shows: a figure that
// compares across machines and across a busy machine's slow and fast stretches.
#include "editor/HexleyEditor.h"
#include "processor/shell/EmberFinish.h"
#include "processor/interface/ParameterIds.h"
#include "processor/interface/SectionRegistry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int tapeVariant = productVariants::tape, fullVariant = productVariants::master;
constexpr int ticksPerSecond = 60;

// A processor and its panel at a size, with the sections on at a middling amount.
struct BenchPanel
{
    BenchPanel (int variant, int width, int height)
        : processor (variant),
          editor (processor, processor.getParameterTree(), &processor.getLimiterReduction(),
                  &processor.getDisplayRecord(), variant)
    {
        editor.setClock ([this] { return now; });
        editor.setSize (width, height);
        for (const auto& section : sectionTable)
            if (auto* amount = processor.getParameterTree().getParameter (section.amountId))
                amount->setValueNotifyingHost (0.6f);
        if (auto* limiter = processor.getParameterTree().getParameter (parameterIds::limiterEnabled))
            limiter->setValueNotifyingHost (1.0f);
        for (int i = 0; i < 2 * ticksPerSecond; ++i)
            tick();
    }

    // One tick after the audio thread published a chunk of a 110 Hz tone with a beat at 120 BPM.
    void tick()
    {
        auto& record = processor.getDisplayRecord();
        const auto count = record.historyCount.load();
        for (std::uint32_t i = 0; i < 64; ++i)
            record.history[(count + i) % DisplayRecord::historySize] = 0.5f * std::sin (0.016f * (float) (count + i));
        record.historyCount = count + 64;
        record.inputLevel = 0.3f;
        record.lowBandLevel = 0.05f;
        record.midBandLevel = 0.03f;
        record.highBandLevel = 0.01f;
        record.tempoBpm = 120.0f;
        record.beatPhase = (float) std::fmod (now / 500.0, 1.0);
        record.updateCount.fetch_add (1);
        processor.getLimiterReduction() = 0.2f + 0.1f * (float) std::sin (now / 300.0);

        now += 1000.0 / ticksPerSecond;
        editor.tick (now, true);
    }

    EmberFinish processor;
    HexleyEditor editor;
    double now = 10000.0;
};

// The screen a panel of the size lands on at the display scale.
juce::Image screenFor (int width, int height, float scale)
{
    return { juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale),
             true };
}

void paintWhole (juce::Component& component, juce::Image& image, float scale)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
}

void fullPaint (benchmark::State& state, int variant, int width, int height, float scale)
{
    BenchPanel panel (variant, width, height);
    auto image = screenFor (width, height, scale);
    for (auto _ : state)
    {
        paintWhole (panel.editor, image, scale);
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }
}

// One second of ticks; each tick's repaint regions are painted as the window would paint them, at
// the display scale given. Returns the number of regions painted.
std::int64_t paintAnimatedSecond (BenchPanel& panel, juce::Image& image, float scale)
{
    juce::RectangleList<int> dirty;
    panel.editor.onRepaintRequest = [&dirty] (juce::Rectangle<int> area) { dirty.add (area); };
    std::int64_t regions = 0;
    for (int i = 0; i < ticksPerSecond; ++i)
    {
        dirty.clear();
        panel.tick();
        regions += dirty.getNumRectangles();
        if (dirty.isEmpty())
            continue;
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (dirty);
        panel.editor.paintEntireComponent (g, true);
    }
    panel.editor.onRepaintRequest = nullptr;
    return regions;
}

// The animated panel once it has settled: the reels have turned once, so their frames are made.
// The time per iteration over one second is the share of a core the animated panel takes.
void animatedSecond (benchmark::State& state, int variant, int width, int height, float scale)
{
    constexpr int settlingSeconds = 5;
    BenchPanel panel (variant, width, height);
    auto image = screenFor (width, height, scale);
    for (int second = 0; second < settlingSeconds; ++second)
        paintAnimatedSecond (panel, image, scale);

    std::int64_t regions = 0;
    for (auto _ : state)
        regions += paintAnimatedSecond (panel, image, scale);
    state.counters["regionsPerSecond"] = benchmark::Counter ((double) regions / (double) state.iterations());
    // What the prepared pictures hold once the reels have turned: the memory the speed is bought with.
    state.counters["preparedMB"] = (double) panel.editor.getLayout().getPreparedPictureBytes() / (1 << 20);
}

// The first ten seconds after the panel opens, its making and every picture and frame made on the
// way included: what opening the panel costs before it settles. The time per iteration over ten
// seconds, divided by ten, is the share of a core.
void openedTenSeconds (benchmark::State& state, int variant, int width, int height, float scale)
{
    for (auto _ : state)
    {
        BenchPanel panel (variant, width, height);
        auto image = screenFor (width, height, scale);
        for (int second = 0; second < 10; ++second)
            paintAnimatedSecond (panel, image, scale);
    }
}

// One second of the product's audio at 48 kHz in blocks of 512, the processor's own cost: the Tape
// product at 0.5, the full chain with every section at 0.5 and the limiter on at -2 dB. The time
// per iteration is the share of a core the audio takes.
void audioSecond (benchmark::State& state, int variant)
{
    constexpr int rate = 48000, blockSize = 512;
    EmberFinish processor (variant);
    auto& tree = processor.getParameterTree();
    for (const auto& section : sectionTable)
        if (auto* amount = tree.getParameter (section.amountId))
            amount->setValueNotifyingHost (0.5f);
    if (variant < 0)
    {
        tree.getParameter (parameterIds::limiterEnabled)->setValueNotifyingHost (1.0f);
        auto* threshold = tree.getParameter (parameterIds::limiterThreshold);
        threshold->setValueNotifyingHost (threshold->convertTo0to1 (-2.0f));
    }
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int frame = 0;
    for (auto _ : state)
        for (int done = 0; done < rate; done += blockSize)
        {
            for (int i = 0; i < blockSize; ++i, ++frame)
            {
                const float tone = 0.5f
                    * std::sin (2.0f * juce::MathConstants<float>::pi * 110.0f * (float) (frame % rate) / (float) rate);
                block.setSample (0, i, tone);
                block.setSample (1, i, 0.8f * tone);
            }
            processor.processBlock (block, midi);
            benchmark::ClobberMemory();
        }
}

// Prints the runs as usual, then each animated case's CPU time as a multiple of its product's audio
// second in the same run (the full panel's of the full chain, the Tape panel's of the Tape product).
class AudioRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        // A single run's time, or with repetitions their median.
        for (const auto& run : runs)
            if (! run.error_occurred && run.iterations > 0
                && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                remember (run.run_name.str(), run.GetAdjustedCPUTime());
        ConsoleReporter::ReportRuns (runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\nAnimated panel as a multiple of its product's audio (CPU time per second, same run)\n");
        std::printf ("%-40s %12s %12s %9s\n", "case", "panel ms/s", "audio ms/s", "x audio");
        for (const auto& [name, time] : cpuTimes)
        {
            if (name.rfind ("animatedSecond/", 0) != 0)
                continue;
            const auto panel = name.substr (name.find ('/') + 1);
            const auto audio = timeOf (panel.rfind ("full", 0) == 0 ? "audioSecond/master" : "audioSecond/tape");
            if (audio > 0.0)
                std::printf ("%-40s %12.3f %12.3f %9.2f\n", name.c_str(), time, audio, time / audio);
            else
                std::printf ("%-40s %12.3f %12s %9s\n", name.c_str(), time, "n/a", "n/a");
        }
    }

private:
    void remember (const std::string& name, double time)
    {
        const auto found = std::find_if (cpuTimes.begin(), cpuTimes.end(),
                                         [&] (const auto& entry) { return entry.first == name; });
        if (found == cpuTimes.end())
            cpuTimes.push_back ({ name, time });
        else
            found->second = time;
    }

    double timeOf (const std::string& name) const
    {
        const auto found = std::find_if (cpuTimes.begin(), cpuTimes.end(),
                                         [&] (const auto& entry) { return entry.first == name; });
        return found == cpuTimes.end() ? 0.0 : found->second;
    }

    std::vector<std::pair<std::string, double>> cpuTimes;   // in the runs' order, in milliseconds
};
}   // namespace

BENCHMARK_CAPTURE (audioSecond, tape, tapeVariant)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (audioSecond, master, fullVariant)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (fullPaint, tape_330x440, tapeVariant, 330, 440, 1.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (fullPaint, tape_330x440_scale2, tapeVariant, 330, 440, 2.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (fullPaint, tape_660x880, tapeVariant, 660, 880, 1.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (fullPaint, full_1200x400, fullVariant, 1200, 400, 1.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (fullPaint, full_1200x400_scale2, fullVariant, 1200, 400, 2.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (fullPaint, full_1920x640, fullVariant, 1920, 640, 1.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (animatedSecond, tape_330x440, tapeVariant, 330, 440, 1.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (animatedSecond, tape_330x440_scale2, tapeVariant, 330, 440, 2.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (animatedSecond, full_1200x400, fullVariant, 1200, 400, 1.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (animatedSecond, full_1200x400_scale2, fullVariant, 1200, 400, 2.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (openedTenSeconds, tape_330x440, tapeVariant, 330, 440, 1.0f)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (openedTenSeconds, tape_330x440_scale2, tapeVariant, 330, 440, 2.0f)->Unit (benchmark::kMillisecond);

// Editors expect a message manager on the thread that builds them.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    AudioRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
