#pragma once

#include "editor/windows/SectionWindow.h"

// The Body window: the section's figure, swelling with the amount and the low-band accent.
class BodyWindow : public SectionWindow
{
public:
    void preparePictures (const juce::Image& spriteSheet) override;
    bool advance (const WindowTick&) override;
    void draw (juce::Graphics&, const WindowScene&) override;
    bool composesOnCanvas() const noexcept override { return true; }

private:
    juce::Image art;
};
