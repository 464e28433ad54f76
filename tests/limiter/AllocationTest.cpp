/*
 * Checks that the limiter's audio-path code doesn't allocate, and that the engine takes no locks.
 * Each test does its setup first, then creates an AudioThreadCounters, runs the code in question
 * and reads the counts. The first test allocates on purpose: without it, a counter that had
 * stopped counting would let the zero checks pass.
 */
#include "limiter/DitherStage.h"
#include "limiter/LimiterEngine.h"
#include "limiter/PolyphaseResampler.h"

#include "tests/support/AudioThreadCounters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace
{
// A compiler may drop a new and delete pair whose pointer is never used. Storing the pointer in a
// volatile is a visible effect, so the allocation has to happen.
void* volatile escaped = nullptr;

TEST (Allocation, CounterSeesDeliberateAllocation)
{
    AudioThreadCounters counters;
    escaped = ::operator new (64);
    ::operator delete (escaped);
    auto* vector = new std::vector<int> (100);
    escaped = vector;
    delete vector;
    // One for the direct call, one for the vector object and one for its 100 elements; a library
    // may add more, hence GE.
    EXPECT_GE (counters.allocations(), 3u);
}

TEST (Allocation, EngineConstructionAllocatesNothing)
{
    AudioThreadCounters counters;
    {
        LimiterEngine engine;
        escaped = &engine;
    }
    EXPECT_EQ (counters.allocations(), 0u);
}

struct Configuration
{
    std::uint32_t channels;
    std::int32_t reconstruction;
    std::int32_t ditherOff;
};

TEST (Allocation, ProcessResetAndBeginBlockNeitherAllocateNorLock)
{
    // Mono and stereo, each once with both optional stages off and once with both on.
    const Configuration rows[] = { { 2, 0, 1 }, { 1, 0, 1 }, { 2, 1, 0 }, { 1, 1, 0 } };
    for (const auto& row : rows)
    {
        const std::size_t maxFrames = 512;
        LimiterEngine engine;
        engine.prepare (48000, row.channels, maxFrames);
        engine.setParameter (LimiterEngine::reconstruction, row.reconstruction);
        engine.setParameter (LimiterEngine::ditherOff, row.ditherOff);
        std::vector<float> block (maxFrames * row.channels);
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<float> (3.0 * std::sin (0.01 * static_cast<double> (i)));

        // Created after prepare and the block vector, which are free to allocate.
        AudioThreadCounters counters;
        for (int i = 0; i < 20; ++i)
        {
            engine.beginBlock();
            engine.process (block.data(), maxFrames);
            engine.process (block.data(), 1 + static_cast<std::uint64_t> (i));
            // New settings in every round make the next process call work out its coefficients
            // again inside the counted region.
            engine.setParameter (LimiterEngine::threshold, -100 * i);
            engine.setParameter (LimiterEngine::release, engine.getParameter (LimiterEngine::release) + 1);
            engine.reset();
        }
        EXPECT_EQ (counters.allocations(), 0u)
            << "channels " << row.channels << " reconstruction " << row.reconstruction;
        EXPECT_EQ (counters.locks(), 0u) << "channels " << row.channels << " reconstruction " << row.reconstruction;
    }
}

TEST (Allocation, ResamplerAndDitherProcessingAllocateNothing)
{
    PolyphaseResampler up, down;
    up.design (44100, PolyphaseResampler::Kind::up);
    down.design (44100, PolyphaseResampler::Kind::down);
    DitherStage dither;
    dither.prepare (44100, 256);
    std::vector<float> in (256, 0.5f), doubled (512);

    AudioThreadCounters counters;
    up.process (in.data(), in.size(), doubled.data(), doubled.size());
    down.process (doubled.data(), doubled.size(), in.data(), in.size());
    // The 256 samples are read as 128 stereo frames.
    dither.process (in.data(), 128, 2);
    dither.process (in.data(), 1, 1);
    EXPECT_EQ (counters.allocations(), 0u);
}
}   // namespace
