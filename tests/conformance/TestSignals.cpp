/*
 * Builds test buffers sample by sample from the arguments alone and measures finished buffers,
 * with no state kept between calls. The generators write every sample of a new buffer, since JUCE
 * does not clear one on construction. The two measuring functions only read, over a range that
 * must lie inside the buffer.
 */
#include "tests/conformance/TestSignals.h"

#include <cmath>
#include <limits>
#include <random>

namespace TestSignals
{
juce::AudioBuffer<float> musicLike (int channels, int length, double sampleRate, float peak, std::uint32_t seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;
    // The seed moves two of the tones as well as the noise: seed 4 gives 110 Hz and 334 Hz.
    const double tones[] = { 55.0 * (1 + seed % 3), 220.0, 330.0 + seed % 50, 1760.0, 5200.0 };

    juce::AudioBuffer<float> buffer (channels, length);
    for (int ch = 0; ch < channels; ++ch)
    {
        for (int i = 0; i < length; ++i)
        {
            const double t = (double) i / sampleRate;
            double sample = 0.0;
            // Tones near or above half the sample rate would alias, so they are left out: at 8000
            // Hz the limit is 3600 Hz and the 5200 Hz tone drops. The channel number is a phase
            // offset in radians, which makes the channels differ.
            for (size_t k = 0; k < std::size (tones); ++k)
                if (tones[k] < 0.45 * sampleRate)
                    sample += 0.2 / (double) (k + 1) * std::sin (twoPi * tones[k] * t + (double) ch);
            // The pulse restarts every half second at phase zero, and has decayed to about 5%
            // after 0.1 s.
            const double beat = std::fmod (t, 0.5);
            sample += 0.5 * std::exp (-beat * 30.0) * std::sin (twoPi * 60.0 * beat);
            sample += 0.05 * noise (random);
            buffer.setSample (ch, i, (float) sample);
        }
    }

    // One gain for all channels keeps their balance, so perhaps only one reaches the peak. An
    // empty or silent buffer skips the division.
    const float found = buffer.getMagnitude (0, length);
    if (found > 0.0f)
        buffer.applyGain (peak / found);
    return buffer;
}

juce::AudioBuffer<float> constant (int channels, int length, float level)
{
    juce::AudioBuffer<float> buffer (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), level, length);
    return buffer;
}

juce::AudioBuffer<float> square (int channels, int length, double sampleRate, double frequency, float level)
{
    juce::AudioBuffer<float> buffer (channels, length);
    // The phase in cycles picks the sign: 1000 Hz at 48000 Hz gives 24 samples high, then 24 low.
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, std::fmod ((double) i * frequency / sampleRate, 1.0) < 0.5 ? level : -level);
    return buffer;
}

juce::AudioBuffer<float> sine (int channels, int length, double sampleRate, double frequency, float level)
{
    juce::AudioBuffer<float> buffer (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i,
                              level
                                  * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i
                                                      / sampleRate));
    return buffer;
}

juce::AudioBuffer<float> impulse (int channels, int length, int position, float level)
{
    juce::AudioBuffer<float> buffer (channels, length);
    buffer.clear();
    for (int ch = 0; ch < channels; ++ch)
        buffer.setSample (ch, position, level);
    return buffer;
}

bool allFiniteNormalAndWithin (const juce::AudioBuffer<float>& buffer, int start, int length, float bound)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const float* samples = buffer.getReadPointer (ch);
        for (int i = start; i < start + length; ++i)
        {
            const float x = samples[i];
            // NaN compares false with everything, so the bound alone would let it through. The
            // last test catches subnormals, while exact zero passes.
            if (! std::isfinite (x) || std::abs (x) > bound
                || (x != 0.0f && std::abs (x) < std::numeric_limits<float>::min()))
                return false;
        }
    }
    return true;
}

float peakOf (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    return length > 0 ? buffer.getMagnitude (start, length) : 0.0f;
}
}   // namespace TestSignals
