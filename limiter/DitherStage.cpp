/*
 * Adds quiet shaped noise to a block of interleaved samples in place. prepare designs the filter
 * for a rate, clears its history and sets how many frames a block may hold, so it must come before
 * process. process makes three passes: it draws the raw noise, filters and scales it in the same
 * buffer, then mixes it in. Generator and filter history carry on from one block to the next.
 */
#include "limiter/DitherStage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
constexpr double pi = 3.14159265358979323846;

constexpr double shapingCentreHz = 3000.0;
constexpr double shapingOctaves = 3.0;
constexpr double shapingGainSquared = 0.003981071705535;   // -48 dB, so A = 10^(-48 / 40)
constexpr double shapedNoiseScale = 1.549079418182373;
constexpr double ditherLevel = 1.0 / 65536.0;        // 2^-16
constexpr float signalScale = 0.9999847412109375f;   // 65535 / 65536, keeps full scale + dither within 1
}   // namespace

void DitherStage::prepare (double rate, std::size_t maxFrames)
{
    // Audio EQ Cookbook peaking equaliser, bandwidth form.
    const double w0 = shapingCentreHz / (0.5 * rate) * pi;
    // a is below 1 (about 0.063), so alpha x a in the numerator is smaller than alpha / a in the
    // denominator: a cut, with gain a^2 at the centre.
    const double a = std::sqrt (shapingGainSquared);
    const double sinW0 = std::sin (w0);
    const double alpha = sinW0 * std::sinh (std::log (2.0) / 2.0 * shapingOctaves * w0 / sinW0);
    const double a0 = 1.0 + alpha / a;

    // Allocated before the members change, so a failed allocation leaves the earlier design and
    // buffer in place.
    std::vector<float> newNoise (maxFrames, 0.0f);
    filter.b0 = static_cast<float> ((1.0 + alpha * a) / a0);
    filter.b1 = static_cast<float> (-2.0 * std::cos (w0) / a0);
    filter.b2 = static_cast<float> ((1.0 - alpha * a) / a0);
    filter.a1 = static_cast<float> (-2.0 * std::cos (w0) / a0);
    filter.a2 = static_cast<float> ((1.0 - alpha / a) / a0);
    in1 = in2 = out1 = out2 = 0.0f;
    generator.seed();
    noise = std::move (newNoise);
}

void DitherStage::process (float* samples, std::size_t frames, unsigned channels)
{
    if (channels != 1 && channels != 2)
        throw std::invalid_argument ("channels");
    if (frames == 0)
        return;
    if (samples == nullptr)
        throw std::invalid_argument ("null audio");
    if (frames > noise.size())
        throw std::length_error ("dither block exceeds prepared capacity");

    // Every block, a one-frame block included, draws one fresh value per frame, so the dither
    // sequence does not depend on how the stream is cut into blocks.
    for (std::size_t f = 0; f < frames; ++f)
        noise[f] = generator.next();

    for (std::size_t f = 0; f < frames; ++f)
    {
        const double x = noise[f];
        const double y = filter.b0 * x + filter.b1 * static_cast<double> (in1) + filter.b2 * static_cast<double> (in2)
            - filter.a1 * static_cast<double> (out1) - filter.a2 * static_cast<double> (out2);
        in2 = in1;
        in1 = noise[f];
        out2 = out1;
        out1 = static_cast<float> (y);
        // The history keeps out1 unclamped; the clamp bounds the added noise to 2^-16 without
        // disturbing the filter's feedback.
        noise[f] = static_cast<float> (std::clamp (static_cast<double> (out1) * shapedNoiseScale, -1.0, 1.0)
                                       * ditherLevel);
    }

    for (std::size_t f = 0; f < frames; ++f)
        for (unsigned ch = 0; ch < channels; ++ch)
        {
            float& sample = samples[f * channels + ch];
            sample = sample * signalScale + noise[f];
        }
}
