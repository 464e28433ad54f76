#pragma once

#include "editor/windows/SectionWindow.h"

// The Attack window: the newest stretch of the input's waveform, glowing with the level.
class AttackWindow : public SectionWindow
{
public:
    bool advance (const WindowTick&) override;
    void draw (juce::Graphics&, const WindowScene&) override;
    bool showsHistory() const noexcept override { return true; }
};
