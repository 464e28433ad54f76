/*
 * Keeps the section windows, their places and the drawing state that both layouts share, and turns
 * motion into repaint requests. A tick moves the controls first and the windows second, so a
 * window reads the amount and enable level its dial has just reached. A paint later gathers the
 * same values into a scene for the window's drawing. Places come from the design mapping, so a
 * layout sets the mapping before it places a window or a knob.
 */
#include "editor/layout/PanelLayout.h"

#include "artwork/ArtworkGeometry.h"
#include "artwork/ImageRescale.h"
#include "editor/painting/PanelFonts.h"
#include "editor/pictures/SampledImage.h"
#include "editor/windows/SectionWindow.h"

PanelLayout::PanelLayout (PanelParts& partsToUse) : parts (partsToUse)
{
    // Clicks between the controls fall through to the editor, as on a plain background.
    setInterceptsMouseClicks (false, true);
}

PanelLayout::~PanelLayout() = default;

void PanelLayout::setPreparedDrawing (bool shouldPrepare) noexcept
{
    preparedDrawing = shouldPrepare;
    staticLayer.setCaching (shouldPrepare);
}

std::size_t PanelLayout::getPreparedPictureBytes() const noexcept
{
    std::size_t bytes = pictureBytes (staticLayer.getPicture()) + sampledPictures.memoryBytes()
        + windowCanvas.memoryBytes();
    for (const auto& window : windows)
        if (window != nullptr)
            bytes += window->preparedBytes();
    return bytes;
}

void PanelLayout::advance (const TickInputs& in, const EasingSteps& steps, const SharedMotion& shared)
{
    advanceControls (in, steps);
    advanceWindows (in, shared, steps.k75);
}

void PanelLayout::addSectionWindow (SectionId id)
{
    // Needs the sprite sheet still loaded: the window cuts its pictures here, not at its first
    // paint.
    auto& window = windows[indexOf (id)];
    window = makeSectionWindow (id);
    window->preparePictures (parts.images.spriteSheet);
}

void PanelLayout::placeSectionWindow (SectionId id)
{
    // The result is stored in pixels, so the window has to be placed again after the mapping
    // changes.
    sectionRects[indexOf (id)] = mapFromDesign (sectionArtRects[indexOf (id)]);
}

void PanelLayout::placeKnob (Dial& dial, int dialIndex)
{
    // Relative to the dial's own corner, so the dial's bounds must be set before this runs.
    const auto area = (mapFromDesign (panel::knobAreas[(size_t) dialIndex]) - dial.getPosition()).toFloat();

    // The knob face is drawn 1.098 times the knob's width. Made once per size at twice that (for
    // high-density screens), so no paint shrinks it by more than half, which would alias.
    const auto& knob = parts.images.knobImage;
    // A knob 68 pixels wide asks for 2 x 1.098 x 68, rounded to 149 pixels. The source picture's
    // width is the upper limit, so the face is not enlarged.
    const int faceSize = std::min (knob.getWidth(), juce::roundToInt (2.0f * 1.098f * area.getWidth()));
    dial.setKnob (area, rescaleHighQuality (knob, faceSize, faceSize));
}

void PanelLayout::styleValueText (Dial& dial, float fontHeight)
{
    if (auto* textBox = dial.getTextBox())
    {
        textBox->getProperties().set ("hexley-percent", true);
        textBox->setFont (panelFont (fontHeight, true));
    }
}

void PanelLayout::advanceSectionDial (SectionId id, const EasingSteps& steps)
{
    auto& dial = parts.controls.sectionDial (id);
    const auto motion = dial.advance (steps.k35, steps.k45, steps.k75);

    // The veil and title cover the whole column; otherwise only the window changes.
    if (motion.enable)
        requestRepaint (mapFromDesign (sectionColumns[indexOf (id)]));
    else if (motion.amount)
        requestRepaint (getSectionRect (id));

    // Checked apart from the two cases above, so one tick can ask for the column or window and for
    // the dial as well.
    if (motion.face)
        requestRepaint (dial.getBounds());
}

void PanelLayout::advanceWindows (const TickInputs& in, const SharedMotion& shared, float k75)
{
    for (const auto& row : sectionTable)
    {
        auto* window = getSectionWindow (row.id);
        if (window == nullptr)
            continue;
        const auto& dial = parts.controls.sectionDial (row.id);
        const float amount = dial.getDisplayedAmount(), enable = dial.getEnableLevel();
        if (window->advance ({ in, shared, parts.animation, amount, enable, k75 }))
            window->requestRepaints ({ getSectionRect (row.id), mapping, preparedDrawing, parts.animation, amount,
                                       enable, [this] (juce::Rectangle<int> area) { requestRepaint (area); } });
    }
}

void PanelLayout::drawSectionWindow (juce::Graphics& g, SectionId id)
{
    auto* window = getSectionWindow (id);
    if (window == nullptr || ! hasBaseImage())
        return;

    const auto& dial = parts.controls.sectionDial (id);
    const float displayScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const bool veiled = dial.getEnableLevel() < 1.0f;
    // With prepared drawing off, the last three pointers are null. The picture under the windows
    // is passed only at full enable level, since a veil would lie over it: at 0.99 the window gets
    // nullptr.
    const WindowScene scene { getSectionRect (id),
                              dial.getDisplayedAmount(),
                              dial.getEnableLevel(),
                              (float) getHeight(),
                              parts.animation,
                              parts.history,
                              mapping,
                              preparedDrawing ? &sampledPictures : nullptr,
                              preparedDrawing ? &windowCanvas : nullptr,
                              preparedDrawing && ! veiled ? pictureUnderWindows (displayScale) : nullptr };
    ::drawSectionWindow (g, *window, scene);
}

std::function<void()> PanelLayout::repaintWindowOf (SectionId id)
{
    // The place is read when the callback runs, so it follows a resize. The callback holds a bare
    // pointer to this layout, which must still exist at that time.
    return [this, id] { requestRepaint (getSectionRect (id)); };
}

std::function<void()> PanelLayout::repaintDialAndWindowOf (SectionId id)
{
    return [this, id]
    {
        requestRepaint (parts.controls.sectionDial (id).getBounds());
        requestRepaint (getSectionRect (id));
    };
}
