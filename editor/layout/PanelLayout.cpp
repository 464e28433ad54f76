#include "editor/layout/PanelLayout.h"

#include "artwork/ArtworkGeometry.h"
#include "artwork/ImageRescale.h"
#include "editor/animation/PanelAnimation.h"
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
    return pictureBytes (staticLayer.getPicture()) + windowPictures.memoryBytes();
}

void PanelLayout::advance (const TickInputs& in, const EasingSteps& steps, const SharedMotion& shared)
{
    advanceControls (in, steps);
    advanceWindows (in, shared, steps.k75);
}

void PanelLayout::placeSectionWindow (SectionId id)
{
    sectionRects[indexOf (id)] = mapFromDesign (sectionArtRects[indexOf (id)]);
}

void PanelLayout::placeKnob (Dial& dial, int dialIndex)
{
    const auto area = (mapFromDesign (panel::knobAreas[(size_t) dialIndex]) - dial.getPosition()).toFloat();

    // The knob face is drawn 1.098 times the knob's width. Made once per size at twice that (for
    // high-density screens), so no paint shrinks it by more than half, which would alias.
    const auto& knob = parts.images.knobImage;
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

    if (motion.face)
        requestRepaint (dial.getBounds());
}

void PanelLayout::advanceWindows (const TickInputs& in, const SharedMotion& shared, float k75)
{
    std::array<SectionLevels, numSections> levels;
    for (const auto& row : sectionTable)
    {
        const auto& dial = parts.controls.sectionDial (row.id);
        levels[indexOf (row.id)] = { dial.getDisplayedAmount(), dial.getEnableLevel() };
    }

    const auto changed = ::advanceSectionWindows (parts.animation, in, shared, levels, k75);
    for (const auto& row : sectionTable)
    {
        if (! changed[indexOf (row.id)])
            continue;
        if (row.id == SectionId::tape && preparedDrawing)
            repaintTapeWindowWhereChanged();
        else
            requestRepaint (getSectionRect (row.id));
    }
}

// The reels only when they would show another frame, the lamps only when their opacity moved by
// a level the renderer can show. (A change of the amount or the switch repaints the whole window.)
void PanelLayout::repaintTapeWindowWhereChanged()
{
    const auto window = getSectionRect (SectionId::tape);
    const auto& a = parts.animation;
    const auto& reels = windowPictures.reels;
    if (reels[0].wouldChange (a.reelAngle) || reels[1].wouldChange (a.reelAngle))
        requestRepaint (tapeReelsArea (mapping).getIntersection (window));

    const auto& dial = parts.controls.sectionDial (SectionId::tape);
    const float brightness = tapeLampBrightness (a, dial.getDisplayedAmount(), dial.getEnableLevel());
    const int lampAlpha = juce::Colours::black.withAlpha (brightness).getAlpha();
    if (lampAlpha != lastTapeLampAlpha)
    {
        lastTapeLampAlpha = lampAlpha;
        for (const auto& lamp : tapeLampAreas (mapping))
            requestRepaint (lamp.getIntersection (window));
    }
}

void PanelLayout::drawSectionWindow (juce::Graphics& g, SectionId id)
{
    if (! hasBaseImage())
        return;

    const auto& dial = parts.controls.sectionDial (id);
    const WindowScene scene { getSectionRect (id), dial.getDisplayedAmount(), dial.getEnableLevel(), (float) getHeight(),
                              parts.animation, parts.images, parts.history, mapping,
                              preparedDrawing ? &windowPictures : nullptr };
    ::drawSectionWindow (g, id, scene);
}

std::function<void()> PanelLayout::repaintWindowOf (SectionId id)
{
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
