// processBlock cost per stereo sample (frame) for the Tape product (heat 0.5) and the full chain
// (every section at 0.5), beside the bare oversampler round trip at the same settings: the floor
// no chain can beat.
// Counters: per_stereo_sample, the time per stereo frame; realtime_factor, the seconds of audio
// processed per second of CPU time (shown as a rate, "/s").
// Arguments: sample rate, block size.
#include "processor/EmberFinish.h"

#include <benchmark/benchmark.h>

#include <cmath>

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
    state.counters["per_stereo_sample"] = benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter (frames / rate, benchmark::Counter::kIsRate);
}

void runProcessor (benchmark::State& state, int variant)
{
    EmberFinish processor (variant);
    for (const char* id : { "weight", "ignite", "heat", "air", "punch" })
        if (auto* parameter = processor.getParameterTree().getParameter (id))
            parameter->setValueNotifyingHost (0.5f);
    processor.prepareToPlay ((double) state.range (0), (int) state.range (1));

    juce::MidiBuffer midi;
    runBlocks (state, [&] (juce::AudioBuffer<float>& block) { processor.processBlock (block, midi); });
}

void BM_TapeProduct (benchmark::State& state) { runProcessor (state, 1); }
void BM_FullChain (benchmark::State& state) { runProcessor (state, -1); }

void BM_OversamplerRoundTrip (benchmark::State& state)
{
    juce::dsp::Oversampling<float> oversampler (2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    oversampler.initProcessing ((size_t) state.range (1));
    oversampler.reset();

    runBlocks (state, [&] (juce::AudioBuffer<float>& block)
    {
        juce::dsp::AudioBlock<float> audio (block);
        auto oversampled = oversampler.processSamplesUp (audio);
        benchmark::DoNotOptimize (oversampled.getChannelPointer (0));
        oversampler.processSamplesDown (audio);
    });
}

void settings (benchmark::internal::Benchmark* b)
{
    for (int rate : { 44100, 48000, 96000 })
        for (int block : { 64, 256, 1024 })
            b->Args ({ rate, block });
}
} // namespace

BENCHMARK (BM_OversamplerRoundTrip)->Apply (settings);
BENCHMARK (BM_TapeProduct)->Apply (settings);
BENCHMARK (BM_FullChain)->Apply (settings);

// The processor's parameter tree wants the framework initialised.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
