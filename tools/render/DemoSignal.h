#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The built-in demo: four bars of drums, bass and chords at 120 beats per minute, synthesised in
// code so that a first render needs no audio file. Always the same samples.
struct DemoSignal
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int numChannels = 2;
    static constexpr int bitsPerSample = 24;   // what a render of the demo writes unless told otherwise

    static juce::AudioBuffer<float> synthesise();
};
