#pragma once

#include "processor/display/BandMeter.h"
#include "processor/interface/DisplayRecord.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <cstdint>

// Measures each chunk of input as the host delivered it, while the panel is showing, and
// publishes the result in the DisplayRecord: a decimated waveform history, the input level, three
// band levels, the input-over flag and the host's tempo and beat phase.
class DisplayFeed
{
public:
    // Sets the history decimation for the rate and restarts its phase; designs the band filters.
    // The history and the published values are kept, so an open panel sees no jump.
    void prepare (double sampleRate);

    bool isActive() const noexcept { return displayRecord.displayActive.load (std::memory_order_relaxed); }

    // inputGainDb is the raw "in" value; it is null in the single-section products, which have no
    // input gain and never report an input over.
    void displayAnalysis (const juce::dsp::AudioBlock<const float>& chunk, const std::atomic<float>* inputGainDb,
                          juce::AudioPlayHead* playHead) noexcept;

    DisplayRecord& record() noexcept { return displayRecord; }
    const DisplayRecord& record() const noexcept { return displayRecord; }
    int getHistoryStep() const noexcept { return historyStep; }
    int getHistoryPhase() const noexcept { return historyPhase; }

private:
    void takeHistory (const juce::dsp::AudioBlock<const float>& chunk) noexcept;
    void measureBands (const juce::dsp::AudioBlock<const float>& chunk) noexcept;
    void checkInputOver (const juce::dsp::AudioBlock<const float>& chunk, float inputGainDb) noexcept;
    void readTransport (juce::AudioPlayHead* playHead) noexcept;

    DisplayRecord displayRecord;
    BandMeter bandMeter;
    int historyStep = 1;
    int historyPhase = 0;
    std::uint32_t historyWrites = 0;
};
