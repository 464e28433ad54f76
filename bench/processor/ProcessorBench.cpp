// processBlock cost per stereo sample (frame) for the Tape product (heat 0.5), with the panel
// closed and open, and for the full chain (every section at 0.5) with the limiter off and on at
// -2 dB, and for both with every amount automated (a new value before every block, so a ramp
// always runs), beside the bare oversampler round trip at the same settings: the floor no chain can beat
// with the framework's oversampler. Our own oversampler's round trip (PolyphaseOversampler) runs
// beside it.
// Counters: per_stereo_sample, the time per stereo frame; realtime_factor, the seconds of audio
// processed per second of CPU time (shown as a rate, "/s").
// Arguments: sample rate, block size.
//
// After the runs, a table gives each case as a multiple of the round trip at the same rate and
// block size (CPU time per frame over CPU time per frame): the figure the speed targets are set in.
#include "processor/shell/EmberFinish.h"
#include "processor/interface/ParameterIds.h"
#include "processor/interface/SectionRegistry.h"
#include "processor/oversampling/PolyphaseOversampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int sourceFrames = 48000;

juce::AudioBuffer<float> makeSource()
{
    juce::Random random (1);
    juce::AudioBuffer<float> source (2, sourceFrames);
    for (int i = 0; i < sourceFrames; ++i)
    {
        const float tone = 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 110.0f * (float) i / 48000.0f);
        source.setSample (0, i, tone + 0.1f * (random.nextFloat() - 0.5f));
        source.setSample (1, i, 0.8f * tone + 0.1f * (random.nextFloat() - 0.5f));
    }
    return source;
}

// Runs body once per benchmark iteration on a fresh block of the source and sets the counters.
template <typename Body>
void runBlocks (benchmark::State& state, Body&& body)
{
    const double rate = (double) state.range (0);
    const int blockSize = (int) state.range (1);
    static const auto source = makeSource();
    juce::AudioBuffer<float> block (2, blockSize);
    int position = 0;

    for (auto _ : state)
    {
        if (position + blockSize > sourceFrames)
            position = 0;
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, position, blockSize);
        position += blockSize;

        body (block);
        benchmark::ClobberMemory();
    }

    const double frames = (double) state.iterations() * blockSize;
    state.counters["per_stereo_sample"] = benchmark::Counter (frames,
                                                              benchmark::Counter::kIsRate
                                                                  | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter (frames / rate, benchmark::Counter::kIsRate);
}

struct Setting
{
    int variant;
    bool limiterOn = false;
    bool displayActive = false;
    bool automated = false;   // every amount moves a little before every block, so ramps always run
};

void runProcessor (benchmark::State& state, Setting setting)
{
    EmberFinish processor (setting.variant);
    auto& tree = processor.getParameterTree();
    for (const auto& section : sectionTable)
        if (auto* parameter = tree.getParameter (section.amountId))
            parameter->setValueNotifyingHost (0.5f);
    if (setting.limiterOn)
    {
        tree.getParameter (parameterIds::limiterEnabled)->setValueNotifyingHost (1.0f);
        auto* threshold = tree.getParameter (parameterIds::limiterThreshold);
        threshold->setValueNotifyingHost (threshold->convertTo0to1 (-2.0f));
    }
    processor.getDisplayRecord().displayActive = setting.displayActive;
    processor.prepareToPlay ((double) state.range (0), (int) state.range (1));

    std::vector<juce::RangedAudioParameter*> amounts;
    for (const auto& section : sectionTable)
        if (auto* parameter = tree.getParameter (section.amountId))
            amounts.push_back (parameter);
    bool up = false;

    juce::MidiBuffer midi;
    runBlocks (state,
               [&] (juce::AudioBuffer<float>& block)
               {
                   if (setting.automated)
                   {
                       up = ! up;
                       for (auto* parameter : amounts)
                           parameter->setValueNotifyingHost (up ? 0.52f : 0.5f);
                   }
                   processor.processBlock (block, midi);
               });
}

constexpr int tapeProduct = (int) indexOf (SectionId::tape), fullChain = -1;

void BM_TapeProduct (benchmark::State& state)
{
    runProcessor (state, { tapeProduct });
}
void BM_TapeProductPanelOpen (benchmark::State& state)
{
    runProcessor (state, { tapeProduct, false, true });
}
void BM_FullChain (benchmark::State& state)
{
    runProcessor (state, { fullChain });
}
void BM_FullChainLimiter (benchmark::State& state)
{
    runProcessor (state, { fullChain, true });
}
void BM_TapeProductAutomated (benchmark::State& state)
{
    runProcessor (state, { tapeProduct, false, false, true });
}
void BM_FullChainAutomated (benchmark::State& state)
{
    runProcessor (state, { fullChain, false, false, true });
}

// Up and down again, block after block: what the chain pays for oversampling alone.
template <class Oversampler>
void runRoundTrips (benchmark::State& state, Oversampler& oversampler)
{
    runBlocks (state,
               [&] (juce::AudioBuffer<float>& block)
               {
                   juce::dsp::AudioBlock<float> audio (block);
                   auto oversampled = oversampler.processSamplesUp (audio);
                   benchmark::DoNotOptimize (oversampled.getChannelPointer (0));
                   oversampler.processSamplesDown (audio);
               });
}

void BM_OversamplerRoundTrip (benchmark::State& state)
{
    juce::dsp::Oversampling<float> oversampler (2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true,
                                                true);
    oversampler.initProcessing ((size_t) state.range (1));
    oversampler.reset();

    runRoundTrips (state, oversampler);
}

// Our oversampler (same samples as the framework's, both channels in one register), for comparison.
void BM_OwnOversamplerRoundTrip (benchmark::State& state)
{
    PolyphaseOversampler oversampler (2);
    oversampler.initProcessing ((size_t) state.range (1));

    runRoundTrips (state, oversampler);
}

void settings (benchmark::internal::Benchmark* b)
{
    for (int rate : { 44100, 48000, 96000 })
        for (int block : { 64, 128, 256, 512, 1024 })
            b->Args ({ rate, block });
}

//==============================================================================
// Prints the runs as usual, then each case's CPU time per frame as a multiple of the round trip's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.error_occurred == false && run.iterations > 0)
                cpuPerFrame.push_back (
                    { run.benchmark_name(), run.GetAdjustedCPUTime() / perIterationFrames (run.benchmark_name()) });
        ConsoleReporter::ReportRuns (runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\nCPU time per stereo frame as a multiple of the oversampler round trip (same rate and block)\n");
        std::printf ("%-28s %8s %6s %12s %9s\n", "case", "rate", "block", "ns/frame", "x trip");
        for (const auto& [name, perFrame] : cpuPerFrame)
        {
            const auto slash = name.find ('/');
            const std::string caseName = name.substr (0, slash), arguments = name.substr (slash);
            const auto trip = std::find_if (cpuPerFrame.begin(), cpuPerFrame.end(),
                                            [&] (const auto& entry)
                                            { return entry.first == "BM_OversamplerRoundTrip" + arguments; });
            const auto second = arguments.find ('/', 1);
            const std::string rate = arguments.substr (1, second - 1), block = arguments.substr (second + 1);
            if (trip == cpuPerFrame.end())
                std::printf ("%-28s %8s %6s %12.1f %9s\n", caseName.c_str(), rate.c_str(), block.c_str(), perFrame,
                             "n/a");
            else
                std::printf ("%-28s %8s %6s %12.1f %9.2f\n", caseName.c_str(), rate.c_str(), block.c_str(), perFrame,
                             perFrame / trip->second);
        }
    }

private:
    // The block size is the last argument of the name (".../rate/block").
    static double perIterationFrames (const std::string& name)
    {
        return std::stod (name.substr (name.rfind ('/') + 1));
    }

    std::vector<std::pair<std::string, double>> cpuPerFrame;   // in the runs' order, in their time unit (ns)
};
}   // namespace

BENCHMARK (BM_OversamplerRoundTrip)->Apply (settings);
BENCHMARK (BM_OwnOversamplerRoundTrip)->Apply (settings);
BENCHMARK (BM_TapeProduct)->Apply (settings);
BENCHMARK (BM_TapeProductPanelOpen)->Apply (settings);
BENCHMARK (BM_FullChain)->Apply (settings);
BENCHMARK (BM_FullChainLimiter)->Apply (settings);
BENCHMARK (BM_TapeProductAutomated)->Apply (settings);
BENCHMARK (BM_FullChainAutomated)->Apply (settings);

// The processor's parameter tree wants the framework initialised.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
