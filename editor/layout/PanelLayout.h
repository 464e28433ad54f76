#pragma once

#include "editor/animation/AnimationState.h"
#include "editor/geometry/DesignMapping.h"
#include "editor/pictures/DisplayLayer.h"
#include "editor/controls/PanelControls.h"
#include "editor/pictures/PanelImages.h"
#include "editor/pictures/SampledPictures.h"
#include "editor/windows/SectionWindow.h"
#include "editor/animation/TickInputs.h"
#include "processor/interface/DisplayRecord.h"
#include "processor/interface/SectionRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// What the editor owns and both layouts draw from and animate.
struct PanelParts
{
    PanelControls& controls;
    PanelImages& images;
    AnimationState& animation;
    const std::array<float, DisplayRecord::historySize>& history;
    std::function<void (juce::Rectangle<int>)> requestRepaint;
};

// One layout of the panel: a component filling the editor that places the controls it uses,
// paints everything behind them and animates what only it shows. The section windows, their
// dials and the design mapping are common to both layouts and live here.
class PanelLayout : public juce::Component
{
public:
    // What the layout wants read from the processor's display record on each tick.
    struct Feeds
    {
        bool history = false;
        bool limiterReduction = false;
        bool inputOver = false;
    };

    explicit PanelLayout (PanelParts&);
    ~PanelLayout() override;

    virtual Feeds getFeeds() const = 0;

    // One visible tick, after the shared animation: this layout's controls and its own moving
    // parts, then the section windows.
    void advance (const TickInputs&, const EasingSteps&, const SharedMotion&);

    // A design rectangle (2048 x 683 grid) in editor pixels at the current size.
    juce::Rectangle<int> mapFromDesign (juce::Rectangle<int> designRect) const noexcept
    {
        return mapping.map (designRect);
    }
    // The section's animated window in editor pixels; empty where this layout shows none.
    juce::Rectangle<int> getSectionRect (SectionId id) const noexcept { return sectionRects[indexOf (id)]; }
    // The section's window, or nullptr where this layout shows none; tests and the panel-shot tool
    // pose its motion.
    SectionWindow* getSectionWindow (SectionId id) const noexcept { return windows[indexOf (id)].get(); }

    // Off, every paint draws everything through the renderer afresh: the layers that change only
    // with the size are not copied from their pictures and the windows' images are not sampled.
    // That is the reference the panel's own way of painting is checked against.
    void setPreparedDrawing (bool shouldPrepare) noexcept;

    // The memory of the pictures prepared at the screen's pixels so far: the static layer and the
    // windows' kept pictures.
    std::size_t getPreparedPictureBytes() const noexcept;

protected:
    virtual void advanceControls (const TickInputs&, const EasingSteps&) = 0;
    // Whether the picture behind the windows is there; without it no window is drawn.
    virtual bool hasBaseImage() const = 0;
    // The picture at the screen's pixels (the editor's whole area at the display scale) that the
    // windows lie on where no veil covers them, or nullptr.
    virtual const juce::Image* pictureUnderWindows (float displayScale) = 0;

    void setMapping (DesignMapping newMapping) noexcept { mapping = newMapping; }
    // Makes the section's window, which cuts its pictures from the panel's sprite sheet.
    void addSectionWindow (SectionId);
    const DesignMapping& getMapping() const noexcept { return mapping; }
    void placeSectionWindow (SectionId);
    // The dial's knob face at its design place, and the knob picture made for that size.
    void placeKnob (Dial&, int dialIndex);
    // Marks a section dial's value text for the engraved look and sets its size.
    static void styleValueText (Dial&, float fontHeight);
    void advanceSectionDial (SectionId, const EasingSteps&);
    void requestRepaint (juce::Rectangle<int> area) const { parts.requestRepaint (area); }
    void drawSectionWindow (juce::Graphics&, SectionId);

    // Calls for the controls: a section's amount moved its window, its switch its dial and window.
    std::function<void()> repaintWindowOf (SectionId);
    std::function<void()> repaintDialAndWindowOf (SectionId);

    PanelParts& parts;
    // What this layout paints behind everything that moves, at the screen's pixels.
    DisplayLayer staticLayer;

private:
    bool preparedDrawing = true;

    void advanceWindows (const TickInputs&, const SharedMotion&, float k75);

    DesignMapping mapping;
    std::array<juce::Rectangle<int>, numSections> sectionRects;
    std::array<std::unique_ptr<SectionWindow>, numSections> windows;
    // The windows' images drawn at one place tick after tick, at the screen's pixels.
    SampledPictures sampledPictures;
    // Where the windows compose their paint, one at a time.
    WindowCanvas windowCanvas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelLayout)
};
