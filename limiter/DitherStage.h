#pragma once

#include "limiter/NoiseGenerator.h"

#include <cstddef>
#include <vector>

// Adds noise at 16-bit level, shaped by a fixed peaking filter (-48 dB around 3 kHz), to an
// interleaved block of one or two channels; every channel of a frame gets the same value.
class DitherStage
{
public:
    // Designs the shaping filter for rate (already accepted by the engine), clears its state,
    // reseeds the generator and sizes the noise buffer to maxFrames. Allocates.
    void prepare (double rate, std::size_t maxFrames);

    // Dithers frames x channels interleaved samples in place. Allocation-free.
    // Throws std::invalid_argument("channels") unless channels is 1 or 2, returns for 0 frames,
    // throws std::invalid_argument("null audio") for a null block and
    // std::length_error("dither block exceeds prepared capacity") above the prepared frames.
    void process (float* samples, std::size_t frames, unsigned channels);

    struct Shaping
    {
        float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    };
    const Shaping& shaping() const noexcept { return filter; }
    std::size_t capacity() const noexcept { return noise.size(); }

private:
    NoiseGenerator generator;
    Shaping filter;
    float in1 = 0, in2 = 0, out1 = 0, out2 = 0;
    std::vector<float> noise;
};
