#pragma once

#include "editor/windows/ReelFrames.h"
#include "editor/windows/SectionWindow.h"

#include <array>

// The Tape window: two reels turning together and two lamps glowing with the level and the beat.
class TapeWindow : public SectionWindow
{
public:
    void preparePictures (const juce::Image& spriteSheet) override;
    bool advance (const WindowTick&) override;
    void requestRepaints (const WindowRepaint&) override;
    void draw (juce::Graphics&, const WindowScene&) override;
    std::size_t preparedBytes() const noexcept override;

    // What moves between ticks; tests and the panel-shot tool pose it.
    struct Motion
    {
        float reelSpeed = 0.0f;   // radians per second
        float reelAngle = 0.0f;
    } motion;

    struct Pictures
    {
        std::array<juce::Image, 2> reels;
        juce::Image lampOff, lampOn;
    };
    const Pictures& pictures() const noexcept { return parts; }

private:
    Pictures parts;
    // The reels' frames at the screen's pixels (the panel's way of drawing).
    std::array<ReelFrames, 2> reelFrames;
    int lastLampAlpha = -1;   // the lit lamps' opacity in the renderer's 8 bits, as last asked for
};
