#pragma once

#include <juce_core/juce_core.h>

#include <string>

// What an audio file's headers promise, set against what the file really holds.
struct HeldAudio
{
    juce::int64 promisedFrames = 0;
    juce::int64 heldFrames = 0;   // whole sample frames present
    double sampleRate = 0.0;
    std::string sampleFormat;   // "24-bit integer", "64-bit float", for messages

    bool isTruncated() const noexcept { return promisedFrames > heldFrames; }
};
