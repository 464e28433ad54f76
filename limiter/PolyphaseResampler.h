#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Resamples one stream by the rational factor L/M with Gaussian-windowed sinc kernels, one
// kernel per output phase. The limiter engine uses an up-sampler (L = 2, M = 1) and a
// down-sampler (L = 1, M = 2) around its reconstruction stage.
class PolyphaseResampler
{
public:
    enum class Kind
    {
        up,
        down
    };

    // Computes the tap count and the kernels for a stream at streamRate (the engine's rate;
    // a down-sampler receives twice that rate) and empties the history. Allocates.
    // Throws std::invalid_argument for a rate outside 8000..384000 Hz, leaving the resampler as it was.
    void design (double streamRate, Kind kind);

    // Resamples n input samples into output (capacity outputCapacity) and returns the number
    // of samples written. The history carries over, so consecutive calls form one stream.
    // Allocation-free. Throws std::logic_error("resampler not prepared") before the first design
    // and std::length_error("resampler output capacity") when the capacity is too small.
    std::size_t process (const float* input, std::size_t n, float* output, std::size_t outputCapacity);

    std::uint32_t phases() const noexcept { return phaseCount; }     // L
    std::uint32_t inputStep() const noexcept { return stepCount; }   // M
    std::uint64_t tapsPerPhase() const noexcept { return taps; }     // N, 0 until designed
    const float* kernel (std::uint32_t phase) const noexcept { return kernels.data() + phase * taps; }

private:
    std::uint32_t phaseCount = 1;
    std::uint32_t stepCount = 1;
    std::uint64_t taps = 0;
    std::vector<float> history;
    std::size_t writePosition = 0;
    std::vector<float> kernels;   // phase p occupies [p * taps, (p + 1) * taps)
};
