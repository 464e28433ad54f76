#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

// The host's transport as the processor's play head: tempo, beat position and whether it plays,
// from the time:Position objects the host sends on the plug-in's control port. The panel's
// animation follows them; the sound does not depend on them.
class Lv2Transport : public juce::AudioPlayHead
{
public:
    explicit Lv2Transport (const LV2_URID_Map&);

    // Takes the latest position from one run()'s events, then moves it on by the block.
    void read (const LV2_Atom_Sequence*, uint32_t numSamples, double sampleRate) noexcept;

    juce::Optional<PositionInfo> getPosition() const override;

private:
    void readPosition (const LV2_Atom_Object&) noexcept;

    LV2_URID objectType, blankType, positionType, beatsPerMinute, beat, speed, floatType, doubleType, intType, longType;
    bool known = false, playing = false;
    double bpm = 120.0, beats = 0.0;
};
