#pragma once

#include "editor/windows/SectionWindow.h"

#include <vector>

// The Sheen window: a turning sun, from pale to red with the amount, with a halo and sunspots.
class SheenWindow : public SectionWindow
{
public:
    void preparePictures (const juce::Image& spriteSheet) override;
    bool advance (const WindowTick&) override;
    void draw (juce::Graphics&, const WindowScene&) override;
    bool composesOnCanvas() const noexcept override { return true; }

    // What moves between ticks; tests and the panel-shot tool pose it.
    struct Motion
    {
        float frame = 0.0f;         // filmstrip position, 0..32
        float angle = 0.0f;         // the disc's turn
        float spotAngle = -0.45f;   // sunspot rotation; starts behind the limb
    } motion;

    // The two filmstrips' frames (pale and red) and the sunspots' mask.
    struct Pictures
    {
        std::vector<juce::Image> footageFrames, paleFrames;
        juce::Image sunspotMask;
    };
    const Pictures& pictures() const noexcept { return sun; }

private:
    Pictures sun;
};
