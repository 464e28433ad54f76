#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// Input signals for the suite, all deterministic.
namespace TestSignals
{
// A mix of tones, a low drum-like pulse and noise, peaking at `peak`; different per seed.
juce::AudioBuffer<float> musicLike (int channels, int length, double sampleRate, float peak, std::uint32_t seed);

// A constant `level` on every channel.
juce::AudioBuffer<float> constant (int channels, int length, float level);

// A square wave between -level and +level.
juce::AudioBuffer<float> square (int channels, int length, double sampleRate, double frequency, float level);

// A sine wave of the given peak level, the same on every channel.
juce::AudioBuffer<float> sine (int channels, int length, double sampleRate, double frequency, float level);

// Silence with one sample of `level` at `position` on every channel.
juce::AudioBuffer<float> impulse (int channels, int length, int position, float level);

// Whether every sample is finite and normal (or zero), and within the bound.
bool allFiniteNormalAndWithin (const juce::AudioBuffer<float>& buffer, int start, int length, float bound);

float peakOf (const juce::AudioBuffer<float>& buffer, int start, int length);
}   // namespace TestSignals
