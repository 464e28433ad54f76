// Limiter engine cost per stereo sample at 48 kHz.
// Counters: per_stereo_sample, the time per stereo sample (frame), and realtime_factor, the
// seconds of audio processed per second of CPU time (shown as a rate, "/s").
#include "limiter/LimiterEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr std::size_t sourceFrames = 48000;   // one second of stereo material, hot enough to limit

std::vector<float> makeSource()
{
    // The fixed seed gives every run the same noise, so results stay comparable.
    std::mt19937 random (1);
    std::normal_distribution<float> noise (0.0f, 0.3f);
    std::vector<float> source (2 * sourceFrames);
    for (std::size_t f = 0; f < sourceFrames; ++f)
    {
        const double t = static_cast<double> (f) / sampleRate;
        const float tone = static_cast<float> (1.2 * std::sin (2 * 3.14159265358979 * 110.0 * t));
        // Frames are interleaved, left at 2f and right at 2f + 1. Before the noise the tone peaks
        // at 1.2 on the left and 0.96 on the right.
        source[2 * f] = tone + noise (random);
        source[2 * f + 1] = 0.8f * tone + noise (random);
    }
    return source;
}

void runEngine (benchmark::State& state, bool reconstruction)
{
    const auto frames = static_cast<std::size_t> (state.range (0));
    // Built on the first call and shared by later ones, outside the timed loop.
    static const std::vector<float> source = makeSource();
    LimiterEngine engine;
    engine.prepare (sampleRate, 2, frames);
    engine.setParameter (LimiterEngine::reconstruction, reconstruction ? 1 : 0);
    engine.setParameter (LimiterEngine::ditherOff, 1);
    engine.setParameter (LimiterEngine::threshold, -600);
    engine.setParameter (LimiterEngine::release, 100);

    std::vector<float> block (2 * frames);
    std::size_t position = 0;
    for (auto _ : state)
    {
        // Starts over when a whole block no longer fits: 32 and 128 divide the 48000 frames
        // evenly, while 512 wraps after 93 blocks, at frame 47616, and leaves the last 384 unused.
        if (position + frames > sourceFrames)
            position = 0;
        // The fresh copy keeps whatever the engine writes into block out of the next iteration. It
        // runs inside the timed loop, so its cost is part of the result.
        std::copy_n (source.begin() + static_cast<std::ptrdiff_t> (2 * position), 2 * frames, block.begin());
        position += frames;
        engine.beginBlock();
        engine.process (block.data(), frames);
        benchmark::DoNotOptimize (block.data());
        benchmark::ClobberMemory();
    }
    const double processed = static_cast<double> (state.iterations()) * static_cast<double> (frames);
    state.SetItemsProcessed (static_cast<std::int64_t> (processed));
    // kInvert turns frames per second into seconds per frame: 512000 frames in 0.1 s of CPU time
    // give about 195 ns here and a realtime factor of about 107 below.
    state.counters["per_stereo_sample"] = benchmark::Counter (processed,
                                                              benchmark::Counter::kIsRate
                                                                  | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter (processed / sampleRate, benchmark::Counter::kIsRate);
}

// The processor's settings: no reconstruction, no dither.
void BM_EngineProcessorSettings (benchmark::State& state)
{
    runEngine (state, false);
}
void BM_EngineReconstruction (benchmark::State& state)
{
    runEngine (state, true);
}
}   // namespace

// Each Arg is the frames per block, read back through state.range (0).
BENCHMARK (BM_EngineProcessorSettings)->Arg (32)->Arg (128)->Arg (512)->Arg (2048);
BENCHMARK (BM_EngineReconstruction)->Arg (32)->Arg (128)->Arg (512)->Arg (2048);

BENCHMARK_MAIN();
