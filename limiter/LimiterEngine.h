#pragma once

#include "limiter/DitherStage.h"
#include "limiter/LimiterCoefficients.h"
#include "limiter/PolyphaseResampler.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A limiter for one or two channels of interleaved single-precision audio at the host rate.
// Per block: channel gains; optionally a 2x reconstruction stage (up-sample, soft-knee gain,
// level stage at the doubled rate, down-sample), otherwise the level stage at the host rate;
// make-up, applied in two halves; a hard ceiling; optional shaped dither.
// Ten integer parameters, levels in hundredths of a dB. Not thread-safe.
//
// Errors are standard exceptions with fixed messages, thrown before anything changes.
// prepare allocates; process, reset, beginBlock, setParameter and getParameter do not.
class LimiterEngine
{
public:
    enum ParameterId : std::size_t
    {
        threshold = 0,        // hundredths of a dB, -3000..0
        unused1 = 1,          // stored, acts on nothing
        release = 2,          // sets both detectors' rise, 1..100000
        channel0Gain = 3,     // hundredths of a dB, -3000..0
        channel1Gain = 4,     // hundredths of a dB, -3000..0
        unused5 = 5,          // stored, acts on nothing
        outputCeiling = 6,    // hundredths of a dB, -3000..0
        reconstruction = 7,   // on when 1
        ditherOff = 8,        // dither on when 0, off when 1
        unused9 = 9,          // stored, acts on nothing
        parameterCount = 10
    };

    struct ParameterRange
    {
        std::int32_t minimum, maximum, defaultValue;
    };
    static constexpr std::array<ParameterRange, parameterCount> parameterRanges { {
        { -3000, 0, -200 },
        { -3000, 0, -200 },
        { 1, 100000, 100 },
        { -3000, 0, 0 },
        { -3000, 0, 0 },
        { 0, 1, 1 },
        { -3000, 0, 0 },
        { 0, 1, 0 },
        { 0, 1, 1 },
        { 0, 11, 0 },
    } };

    static constexpr std::uint64_t largestBlock = 0x100000;

    LimiterEngine() noexcept;

    // Throws std::invalid_argument "channels" (not 1 or 2), then "maximum frames" (0 or above
    // 1048576), then "supported reconstruction rates: 8000..384000 Hz". Parameters keep their values.
    void prepare (double sampleRate, std::uint32_t channels, std::uint64_t maxFrames);

    // Clamps value into the parameter's range; std::out_of_range("parameter ID") for id above 9.
    void setParameter (std::uint64_t id, std::int32_t value);
    std::int32_t getParameter (std::uint64_t id) const;

    // Brings the coefficients up to date, clears both detectors and the meters.
    void reset();
    // Clears the meters only.
    void beginBlock() noexcept;

    // Processes frames x channels interleaved samples in place.
    void process (float* interleaved, std::uint64_t frames);

    // Meters since the last beginBlock, reset or prepare.
    float lowestGain() const noexcept { return lowest; }
    float inputPeak (std::size_t channel) const noexcept { return channel < 2 ? inputPeaks[channel] : 0.0f; }
    float outputPeak (std::size_t channel) const noexcept { return channel < 2 ? outputPeaks[channel] : 0.0f; }

    double sampleRate() const noexcept { return rate; }
    std::uint32_t channels() const noexcept { return channelCount; }
    std::uint64_t maximumFrames() const noexcept { return maxFrameCount; }
    bool isPrepared() const noexcept { return prepared; }
    // Valid once brought up to date by prepare, reset or process.
    const LimiterCoefficients& coefficients() const noexcept { return coeffs; }
    double reconEnvelope() const noexcept { return reconDetector; }
    double levelEnvelope() const noexcept { return levelDetector; }

private:
    void updateCoefficientsIfOutOfDate();
    void clearMeters() noexcept;
    void applyReconstructionStage (std::size_t n, std::uint32_t nc);
    void applyLevelStage (std::vector<float>* buffers, std::size_t n, std::uint32_t nc, bool channelGainApplied);

    std::array<std::int32_t, parameterCount> parameters;
    double rate = 44100.0;
    std::uint32_t channelCount = 1;
    std::uint64_t maxFrameCount = 0;
    bool prepared = false;
    bool coefficientsOutOfDate = true;
    LimiterCoefficients coeffs;
    double reconDetector = 0.0;
    double levelDetector = 0.0;
    std::array<float, 2> inputPeaks {};
    std::array<float, 2> outputPeaks {};
    float lowest = 1.0f;

    std::array<PolyphaseResampler, 2> upsamplers;
    std::array<PolyphaseResampler, 2> downsamplers;
    std::array<std::vector<float>, 2> channelBuffers;
    std::array<std::vector<float>, 2> reconBuffers;
    std::vector<std::array<float, 2>> gainTrace;   // gain applied per sample, per channel
    DitherStage dither;
};
