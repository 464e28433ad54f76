#pragma once

#include "editor/animation/AnimationState.h"
#include "editor/animation/TickInputs.h"
#include "editor/geometry/DesignMapping.h"
#include "editor/pictures/SampledPictures.h"
#include "editor/pictures/WindowCanvas.h"
#include "processor/interface/DisplayRecord.h"
#include "processor/interface/SectionRegistry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>

// Below this on/off level a window shows nothing of its animation, and its motion rests.
constexpr float visibleEnable = 0.001f;

// Everything a section's window is drawn from: its place, its dial's shown amount and on/off
// level, and the panel's shared animation and waveform history.
struct WindowScene
{
    juce::Rectangle<int> window;   // in editor pixels
    float amount = 0.0f;
    float enable = 1.0f;
    float panelHeight = 0.0f;   // the "OFF" is sized by the editor's height
    const AnimationState& animation;
    const std::array<float, DisplayRecord::historySize>& history;
    const DesignMapping& mapping;
    // The pictures prepared at the screen's pixels and copied whole (the panel's way), or none:
    // then every image is drawn through the renderer's own transformed fill (the reference the
    // prepared pictures are checked against).
    SampledPictures* prepared = nullptr;
    // With the prepared pictures, the canvas on which the window's whole paint is composed over
    // the picture under it before the renderer copies it, where the panel knows that picture (at
    // the screen's pixels): not while a veil covers the window, in the moment of its switching,
    // when it is drawn layer by layer.
    WindowCanvas* canvas = nullptr;
    const juce::Image* under = nullptr;

    bool isComposed() const noexcept { return canvas != nullptr && canvas->isComposing(); }
};

// What a window's own motion follows on one visible tick.
struct WindowTick
{
    const TickInputs& in;
    const SharedMotion& shared;
    const AnimationState& animation;
    float amount = 0.0f;   // its dial's eased amount
    float enable = 1.0f;   // and on/off level
    float k75 = 0.0f;      // the 75 ms easing step

    bool isShowing() const noexcept { return enable > visibleEnable; }
};

// Where a window that moved asks to be repainted.
struct WindowRepaint
{
    juce::Rectangle<int> window;   // in editor pixels
    const DesignMapping& mapping;
    bool prepared;   // drawn through prepared pictures (the panel's way)
    const AnimationState& animation;
    float amount, enable;
    std::function<void (juce::Rectangle<int>)> request;
};

// One section's animated window: what it draws, how it moves between ticks, what it prepares and
// where it repaints. Each section has its own in editor/windows/, made by makeSectionWindow; the
// panel's shared code only loops over the registry's sections and calls these.
class SectionWindow
{
public:
    virtual ~SectionWindow() = default;

    // Cuts or loads the pictures it draws, once, from the panel's sprite sheet or its own pictures;
    // a window drawn from shapes alone has none.
    virtual void preparePictures (const juce::Image& /*spriteSheet*/) {}

    // Its own motion on one visible tick; true where what it shows moved.
    virtual bool advance (const WindowTick&) = 0;

    // After it moved: the parts of the window to repaint, the whole window unless it knows better.
    virtual void requestRepaints (const WindowRepaint& repaint) { repaint.request (repaint.window); }

    // Draws inside the window at the opacity the caller set; may change the graphics state freely
    // (drawSectionWindow saves and restores it).
    virtual void draw (juce::Graphics&, const WindowScene&) = 0;

    // Whether its layers stack over the same pixels (a glow under a figure, many spots), so that
    // composing them on the panel's canvas and handing that on once costs less than the renderer's
    // pass over the pixels for each layer. A window whose layers lie side by side (the reels) or
    // few and thin (the waveform) draws through the renderer.
    virtual bool composesOnCanvas() const noexcept { return false; }

    // Whether it draws the input's recent waveform, which the panel then copies from the processor.
    virtual bool showsHistory() const noexcept { return false; }

    // The memory of the pictures it keeps at the screen's pixels.
    virtual std::size_t preparedBytes() const noexcept { return 0; }
};

// The window of a section of the registry.
std::unique_ptr<SectionWindow> makeSectionWindow (SectionId);

// Draws the section's animated window and the "OFF" over a switched-off one, only inside the
// window, leaving the graphics state as it found it.
void drawSectionWindow (juce::Graphics&, SectionWindow&, const WindowScene&);

// The transform that stretches an image into a target, as drawImage does.
juce::AffineTransform placementInto (const juce::Image&, juce::Rectangle<float> target);

// What a window draws, the scene's way: on its canvas where the panel composes it, otherwise
// through the renderer. Shapes and placements are in editor pixels.
// One of its images through a transform at an opacity, only inside a shape where one is given.
void drawWindowImage (juce::Graphics&, const WindowScene&, const juce::Image&, const juce::AffineTransform&,
                      float opacity, const juce::Path* within = nullptr);
void drawWindowImage (juce::Graphics&, const WindowScene&, const juce::Image&, juce::Rectangle<float> target,
                      float opacity, const juce::Path* within = nullptr);
// A shape filled with a colour or a gradient.
void fillWindowShape (juce::Graphics&, const WindowScene&, const juce::Path&, juce::Colour);
void fillWindowShape (juce::Graphics&, const WindowScene&, const juce::Path&, const juce::ColourGradient&);

// A picture cut from a sheet with pixels of its own: read as a view into a whole sheet, every row
// of a picture drawn turned or stretched on every tick would be a sheet's width away from the last.
juce::Image ownPixels (const juce::Image& view);
