#pragma once

#include "limiter/LimiterEngine.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cstdint>
#include <vector>

// The full chain's last stage: drives the limiter engine from "limiter_enabled",
// "limiter_threshold" and "limiter_release" once per chunk and runs it on the down-sampled chunk.
//
// Where the engine refuses the host's rate or block size, the stage stays bypassed until the next
// prepare and the rest of the chain keeps working; no exception leaves the stage.
class LimiterStage
{
public:
    // The tree's raw values of the three limiter parameters; null in products without a limiter.
    struct Parameters
    {
        const std::atomic<float>* enabled = nullptr;
        const std::atomic<float>* threshold = nullptr;
        const std::atomic<float>* release = nullptr;
    };

    explicit LimiterStage (Parameters rawValues) noexcept : parameters (rawValues) {}

    void prepare (double sampleRate, int channels, int maxBlock) noexcept;

    // Before the chunk's audio is touched: resets the engine when the limiter has just been
    // switched on and sends it changed settings. Returns whether the audio step runs.
    bool controlStep() noexcept;

    // After down-sampling: limits the chunk in place. Non-finite samples reach the engine as 0.
    void audioStep (const juce::dsp::AudioBlock<float>& chunk) noexcept;

    // The gain reduction of the last audio step: 1 - the lowest gain the engine applied.
    float reduction() const noexcept { return 1.0f - engine.lowestGain(); }

    bool isAvailable() const noexcept { return available; }
    const LimiterEngine& getEngine() const noexcept { return engine; }

    // Engine parameter values: thresholds in hundredths of a dB, both rounded half to even.
    static std::int32_t thresholdToEngine (float decibels) noexcept;
    static std::int32_t releaseToEngine (float release) noexcept;

private:
    void sendIfChanged (LimiterEngine::ParameterId id, std::int32_t value);

    Parameters parameters;
    LimiterEngine engine;
    unsigned int limiterChannels = 0;
    std::vector<float> interleaveBuffer;
    bool limiterWasOn = false;
    bool available = false;   // the engine accepted this preparation
};
