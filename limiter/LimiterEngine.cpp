/*
 * Limits blocks of audio in place by following their peaks and turning them down. prepare must
 * come first: it sizes the buffers and designs the resamplers for a rate. process then splits the
 * interleaved block into per-channel buffers, runs the gain stages there, clips to the ceiling and
 * writes the block back. Each stage notes its gain in gainTrace, from which the lowest-gain meter
 * is read at the end. Detector envelopes carry on between blocks; a parameter change takes effect
 * at the next process, reset or prepare and restarts them from zero.
 */
#include "limiter/LimiterEngine.h"

#include "limiter/RateCheck.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
// Both detectors fall by this factor per sample when the peak does not exceed them.
constexpr double detectorFall = 0.9998158235439828;
// Gain law above the threshold: output level rises 1 dB per 50 dB of input (50:1).
constexpr double limitExponent = -0.98;
// Knee ratio r = 10^u x 49/9 - 40/9 runs from 1 at the knee's bottom (u = 0) to 50 at its top (u = 1).
constexpr double kneeRatioScale = 49.0 / 9.0;
constexpr double kneeRatioOffset = 4.444444444444445;

constexpr std::array<float, 2> unityGains { 1.0f, 1.0f };

// Peak detector: rises toward a higher peak by the fraction rise, otherwise falls.
void followPeak (double& envelope, double peak, double rise)
{
    // rise is at most 0.025, so the envelope closes in on a higher peak without passing it;
    // silence or an equal peak makes it decay, by about 0.0016 dB per sample.
    if (peak > envelope)
        envelope += (peak - envelope) * rise;
    else
        envelope *= detectorFall;
}

// One frame of the channels, each scaled by its gain, and the larger of their magnitudes: what
// a detector follows.
struct ScaledFrame
{
    std::array<double, 2> samples {};
    double peak = 0.0;
};

// The shared peak gives both channels one gain, so a loud left channel also lowers the right one
// and the balance between them holds.
ScaledFrame scaledFrame (const std::vector<float>* buffers, std::size_t i, std::uint32_t nc,
                         const std::array<double, 2>& gains)
{
    ScaledFrame frame;
    for (std::uint32_t ch = 0; ch < nc; ++ch)
    {
        frame.samples[ch] = buffers[ch][i] * gains[ch];
        frame.peak = std::max (frame.peak, std::fabs (frame.samples[ch]));
    }
    return frame;
}
}   // namespace

LimiterEngine::LimiterEngine() noexcept
{
    for (std::size_t id = 0; id < parameterCount; ++id)
        parameters[id] = parameterRanges[id].defaultValue;
}

void LimiterEngine::prepare (double sampleRate, std::uint32_t newChannels, std::uint64_t maxFrames)
{
    if (newChannels != 1 && newChannels != 2)
        throw std::invalid_argument ("channels");
    if (maxFrames == 0 || maxFrames > largestBlock)
        throw std::invalid_argument ("maximum frames");
    const double fs = checkedReconstructionRate (sampleRate);

    rate = fs;
    channelCount = newChannels;
    maxFrameCount = maxFrames;

    // Twice the block, because reconstruction runs at the doubled rate: 512 frames need 1024
    // entries. Both channels get buffers even for mono.
    const auto bufferSize = static_cast<std::size_t> (2 * maxFrames);
    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        channelBuffers[ch].assign (bufferSize, 0.0f);
        reconBuffers[ch].assign (bufferSize, 0.0f);
        upsamplers[ch].design (fs, PolyphaseResampler::Kind::up);
        downsamplers[ch].design (fs, PolyphaseResampler::Kind::down);
    }
    gainTrace.assign (bufferSize, unityGains);
    dither.prepare (fs, static_cast<std::size_t> (maxFrames));

    prepared = true;
    // The rises depend on the rate, so the coefficients must be computed again, which also zeroes
    // both detectors.
    coefficientsOutOfDate = true;
    updateCoefficientsIfOutOfDate();
    clearMeters();
}

void LimiterEngine::setParameter (std::uint64_t id, std::int32_t value)
{
    if (id >= parameterCount)
        throw std::out_of_range ("parameter ID");
    const ParameterRange& range = parameterRanges[id];
    parameters[id] = std::clamp (value, range.minimum, range.maximum);
    // Set even when the clamped value is unchanged, so repeating a setting still clears the
    // detectors at the next update.
    coefficientsOutOfDate = true;
}

std::int32_t LimiterEngine::getParameter (std::uint64_t id) const
{
    if (id >= parameterCount)
        throw std::out_of_range ("parameter ID");
    return parameters[id];
}

void LimiterEngine::reset()
{
    updateCoefficientsIfOutOfDate();
    reconDetector = 0.0;
    levelDetector = 0.0;
    clearMeters();
}

void LimiterEngine::beginBlock() noexcept
{
    clearMeters();
}

void LimiterEngine::clearMeters() noexcept
{
    lowest = 1.0f;
    inputPeaks = { 0.0f, 0.0f };
    outputPeaks = { 0.0f, 0.0f };
}

void LimiterEngine::updateCoefficientsIfOutOfDate()
{
    if (! coefficientsOutOfDate)
        return;
    coeffs = computeLimiterCoefficients (parameters, rate);
    coefficientsOutOfDate = false;
    reconDetector = 0.0;
    levelDetector = 0.0;
}

void LimiterEngine::process (float* interleaved, std::uint64_t frames)
{
    if (! prepared)
        throw std::logic_error ("prepare must be called");
    if (frames == 0)
        return;
    if (interleaved == nullptr)
        throw std::invalid_argument ("null audio");
    if (frames > maxFrameCount)
        throw std::length_error ("audio block exceeds prepared capacity");
    const std::uint32_t nc = channelCount;
    const auto frameCount = static_cast<std::size_t> (frames);
    const std::size_t sampleCount = frameCount * nc;
    // The whole block is scanned before a sample is used: an infinity could stay in a detector's
    // envelope through later blocks, as it does not decay.
    for (std::size_t i = 0; i < sampleCount; ++i)
        if (! std::isfinite (interleaved[i]))
            throw std::invalid_argument ("finite audio required");

    updateCoefficientsIfOutOfDate();
    const std::array<double, 2> gains { coeffs.gain0, coeffs.gain1 };

    for (std::size_t f = 0; f < frameCount; ++f)
        for (std::uint32_t ch = 0; ch < nc; ++ch)
        {
            const float sample = interleaved[f * nc + ch];
            channelBuffers[ch][f] = sample;
            inputPeaks[ch] = std::max (inputPeaks[ch], static_cast<float> (std::fabs (sample * gains[ch])));
        }

    const bool reconstructing = parameters[reconstruction] == 1;
    std::size_t n = frameCount;
    if (reconstructing)
    {
        for (std::uint32_t ch = 0; ch < nc; ++ch)
            upsamplers[ch].process (channelBuffers[ch].data(), frameCount, reconBuffers[ch].data(),
                                    reconBuffers[ch].size());
        n = 2 * frameCount;
    }

    // The level stage multiplies into the trace, so without this the gains of the last block would
    // remain in it.
    std::fill (gainTrace.begin(), gainTrace.begin() + static_cast<std::ptrdiff_t> (n), unityGains);

    if (reconstructing)
    {
        applyReconstructionStage (n, nc);
        applyLevelStage (reconBuffers.data(), n, nc, true);
        for (std::uint32_t ch = 0; ch < nc; ++ch)
        {
            const std::size_t produced = downsamplers[ch].process (reconBuffers[ch].data(), n,
                                                                   channelBuffers[ch].data(),
                                                                   channelBuffers[ch].size());
            if (produced != frameCount)
                throw std::logic_error ("unexpected resampler frame count");
        }
        // Keeps the gain of the first sample of each pair: frame 3 takes entry 6. Going upward in
        // place works because entry 2f is read before it can be overwritten.
        for (std::size_t f = 0; f < frameCount; ++f)
            gainTrace[f] = gainTrace[2 * f];
    }
    else
    {
        applyLevelStage (channelBuffers.data(), n, nc, false);
        // The second half of the make-up; with reconstruction the two stages apply one half each.
        for (std::uint32_t ch = 0; ch < nc; ++ch)
            for (std::size_t f = 0; f < frameCount; ++f)
                channelBuffers[ch][f] = static_cast<float> (channelBuffers[ch][f] * coeffs.halfMakeup);
    }

    const float ceiling = coeffs.ceiling;
    for (std::size_t f = 0; f < frameCount; ++f)
        for (std::uint32_t ch = 0; ch < nc; ++ch)
        {
            float x = channelBuffers[ch][f];
            const float magnitude = std::fabs (x);
            if (magnitude > ceiling)
            {
                // The clip counts as gain: a sample at 1.25 under a ceiling of 1 multiplies its
                // trace by 0.8. The magnitude is above a positive ceiling here, so it cannot be
                // zero.
                gainTrace[f][ch] = static_cast<float> (static_cast<double> (gainTrace[f][ch]) * ceiling / magnitude);
                x = std::copysign (ceiling, x);
            }
            interleaved[f * nc + ch] = x;
        }

    // Runs after the ceiling, so that the clip does not cut the noise; the output peaks below
    // include it.
    if (parameters[ditherOff] == 0)
        dither.process (interleaved, frameCount, nc);

    for (std::size_t f = 0; f < frameCount; ++f)
        for (std::uint32_t ch = 0; ch < nc; ++ch)
        {
            lowest = std::min (lowest, gainTrace[f][ch]);
            outputPeaks[ch] = std::max (outputPeaks[ch], std::fabs (interleaved[f * nc + ch]));
        }
}

void LimiterEngine::applyReconstructionStage (std::size_t n, std::uint32_t nc)
{
    const std::array<double, 2> gains { coeffs.gain0, coeffs.gain1 };
    for (std::size_t i = 0; i < n; ++i)
    {
        const ScaledFrame v = scaledFrame (reconBuffers.data(), i, nc, gains);
        followPeak (reconDetector, v.peak, coeffs.reconRise);
        const double e = reconDetector;

        double g;
        // Also takes a detector at zero: kneeLow is above 0, so pow never gets e = 0 with a
        // negative exponent.
        if (coeffs.kneeLow >= e)
        {
            g = 1.0;
        }
        else if (e >= coeffs.kneeHigh)
        {
            g = coeffs.limitScale * std::pow (e, limitExponent);
        }
        else
        {
            // In dB the output level lies on a line of slope 1 / r through kneeCentre, with r
            // itself growing with e. With threshold -200, kneeCentre is 0.501 and the knee runs
            // from 0.282 to 0.891; e = 0.501 gives u = 0.36, r = 8.03 and g = 1. At the bottom r =
            // 1 also gives g = 1, which meets the branch below the knee.
            const double u = (e - coeffs.kneeLow) / (coeffs.kneeHigh - coeffs.kneeLow);
            const double r = std::pow (10.0, u) * kneeRatioScale - kneeRatioOffset;
            g = std::pow (coeffs.kneeCentre, (r - 1.0) / r) * std::pow (e, 1.0 / r - 1.0);
        }

        for (std::uint32_t ch = 0; ch < nc; ++ch)
            reconBuffers[ch][i] = static_cast<float> (v.samples[ch] * g * coeffs.halfMakeup);
        gainTrace[i] = { static_cast<float> (g), static_cast<float> (g) };
    }
}

void LimiterEngine::applyLevelStage (std::vector<float>* buffers, std::size_t n, std::uint32_t nc,
                                     bool channelGainApplied)
{
    // The reconstruction stage has already scaled its samples by the channel gains; using them
    // again here would double them in dB.
    const std::array<double, 2> gains = channelGainApplied ? std::array<double, 2> { 1.0, 1.0 }
                                                           : std::array<double, 2> { coeffs.gain0, coeffs.gain1 };
    for (std::size_t i = 0; i < n; ++i)
    {
        const ScaledFrame v = scaledFrame (buffers, i, nc, gains);
        followPeak (levelDetector, v.peak, coeffs.levelRise);
        const double e = levelDetector;
        // With threshold -200, limitThreshold is 0.631 (-4 dB). A detector at 1.0 then gives g =
        // 0.637 (-3.92 dB), which leaves the level 0.08 dB above the threshold: 4 dB / 50.
        const double g = e > coeffs.limitThreshold ? coeffs.limitScale * std::pow (e, limitExponent) : 1.0;

        for (std::uint32_t ch = 0; ch < nc; ++ch)
        {
            buffers[ch][i] = static_cast<float> (v.samples[ch] * g * coeffs.halfMakeup);
            gainTrace[i][ch] = static_cast<float> (gainTrace[i][ch] * g);
        }
    }
}
