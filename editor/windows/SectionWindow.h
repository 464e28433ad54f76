#pragma once

#include "editor/animation/AnimationState.h"
#include "editor/layout/DesignMapping.h"
#include "editor/pictures/PanelImages.h"
#include "editor/windows/WindowPictures.h"
#include "processor/interface/DisplayRecord.h"
#include "processor/interface/SectionRegistry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// Everything a section's window is drawn from: its place, its dial's shown amount and on/off
// level, and the panel's shared animation, pictures and waveform history.
struct WindowScene
{
    juce::Rectangle<int> window;   // in editor pixels
    float amount = 0.0f;
    float enable = 1.0f;
    float panelHeight = 0.0f;      // the "OFF" is sized by the editor's height
    const AnimationState& animation;
    const PanelImages& images;
    const std::array<float, DisplayRecord::historySize>& history;
    const DesignMapping& mapping;
    // The pictures prepared at the screen's pixels and copied whole (the panel's way), or none:
    // then every image is drawn through the renderer's own transformed fill (the reference the
    // prepared pictures are checked against).
    WindowPictures* prepared = nullptr;
};

// Only the Attack window draws the input's recent waveform, so only a panel showing it needs the
// history copied from the processor.
constexpr bool windowShowsHistory (SectionId id) noexcept
{
    return id == SectionId::attack;
}

// Draws the section's animated window and the "OFF" over a switched-off one, only inside the
// window, leaving the graphics state as it found it.
void drawSectionWindow (juce::Graphics&, SectionId, const WindowScene&);

// One of a window's images through a transform (editor pixels) at an opacity, the scene's way.
void drawWindowImage (juce::Graphics&, const WindowScene&, const juce::Image&, const juce::AffineTransform&, float opacity);
void drawWindowImage (juce::Graphics&, const WindowScene&, const juce::Image&, juce::Rectangle<float> target, float opacity);

// The Tape window's parts that move on their own, so that a tick repaints only those: the two
// reels' squares (a turned round reel stays inside its square, bar the sampling's one-pixel ring)
// and the two lamps.
juce::Rectangle<int> tapeReelsArea (const DesignMapping&);
std::array<juce::Rectangle<int>, 2> tapeLampAreas (const DesignMapping&);
// The lit lamps' opacity.
float tapeLampBrightness (const AnimationState&, float amount, float enable);
