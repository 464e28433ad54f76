#pragma once

#include "editor/windows/SectionWindow.h"

// The Density window: a sphere of glowing points, turning with the level and pulsing on the beat.
class DensityWindow : public SectionWindow
{
public:
    bool advance (const WindowTick&) override;
    void draw (juce::Graphics&, const WindowScene&) override;
    bool composesOnCanvas() const noexcept override { return true; }

    // What moves between ticks; tests and the panel-shot tool pose it.
    struct Motion
    {
        float travel = 0.0f;   // the sphere's rotation, never wrapped
    } motion;

private:
    juce::Path dotShape;   // kept, so that no dot allocates
};
