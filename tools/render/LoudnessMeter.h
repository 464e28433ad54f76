#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <string>
#include <vector>

// Loudness as a mastering engineer reads it, by EBU R128 / ITU-R BS.1770 (libebur128):
// integrated loudness, loudness range and true peak (four-times oversampled) over everything it
// has seen. Non-finite samples count as silence, as the processor takes them. The gating blocks are
// kept one by one, not in the library's 0.1 dB histogram, which reads -23.0 LUFS as -22.9.
class LoudnessMeter
{
public:
    LoudnessMeter (int numChannels, double sampleRate);
    ~LoudnessMeter();
    LoudnessMeter (LoudnessMeter&&) noexcept;
    LoudnessMeter& operator= (LoudnessMeter&&) noexcept;

    void measure (const juce::AudioBuffer<float>& block, int start, int count, float gain = 1.0f);

    double integratedLufs() const;   // -inf for silence
    double rangeLu() const;
    double truePeakDecibels() const;   // dBTP; -inf for silence

    // "loudness -14.0 LUFS integrated, range 4.3 LU, true peak -1.0 dBTP"; a programme shorter than
    // one 400 ms gating block has no loudness, and says so.
    std::string summary() const;

    // Several meters as one programme: an album's tracks.
    static std::vector<const LoudnessMeter*> programmeOf (const std::vector<LoudnessMeter>& meters);
    static double integratedLufs (const std::vector<const LoudnessMeter*>& programme);
    static double rangeLu (const std::vector<const LoudnessMeter*>& programme);
    static double truePeakDecibels (const std::vector<const LoudnessMeter*>& programme);
    static std::string summary (const std::vector<const LoudnessMeter*>& programme);

private:
    struct State;   // the library's meter state

    std::unique_ptr<State> state;
    int channels;
    double sampleRate;
    juce::int64 samplesSeen = 0;
    std::vector<float> interleaved;
};
