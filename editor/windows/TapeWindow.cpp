// The Tape window: two reels turning together and two lamps glowing with the level and the beat.
#include "editor/windows/WindowPainters.h"

#include "artwork/ArtworkGeometry.h"
#include "editor/painting/PaintingHelpers.h"
#include "editor/layout/PanelGeometry.h"

using painting::atAlpha;

namespace
{
const juce::Colour lampSocket { 0xFF362719 };
}

juce::Rectangle<int> tapeReelsArea (const DesignMapping& mapping)
{
    return mapping.map (reelRects[0]).getUnion (mapping.map (reelRects[1])).expanded (1);
}

std::array<juce::Rectangle<int>, 2> tapeLampAreas (const DesignMapping& mapping)
{
    return { mapping.map (panel::tapeLamps[0]), mapping.map (panel::tapeLamps[1]) };
}

float tapeLampBrightness (const AnimationState& a, float amount, float enable)
{
    return juce::jlimit (0.0f, 1.0f, (0.42f * a.pulseGlow + 0.58f * a.levelGlow) * amount * 1.8f) * enable;
}

void windows::drawTape (juce::Graphics& g, const WindowScene& scene)
{
    const auto& a = scene.animation;
    for (size_t i = 0; i < reelRects.size(); ++i)
    {
        // Both reels turn by the same angle, at the window's opacity.
        const auto reel = scene.mapping.map (reelRects[i]).toFloat();
        const auto& image = scene.images.reelImages[i];
        if (! image.isValid())
            continue;
        const auto placement = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                                   .getTransformToFit (image.getBounds().toFloat(), reel);
        if (scene.prepared != nullptr)
            scene.prepared->reels[i].draw (g, image, placement, reel.getCentre(), a.reelAngle, scene.enable);
        else
            drawWindowImage (g, scene, image, placement.rotated (a.reelAngle, reel.getCentreX(), reel.getCentreY()),
                             scene.enable);
    }

    const float brightness = tapeLampBrightness (a, scene.amount, scene.enable);
    for (const auto& designLamp : panel::tapeLamps)
    {
        const auto lamp = scene.mapping.map (designLamp).toFloat();
        g.setColour (atAlpha (lampSocket, scene.enable));
        g.fillEllipse (lamp.reduced (0.19f * lamp.getWidth()));
        drawWindowImage (g, scene, scene.images.lampOffImage, lamp, scene.enable);
        drawWindowImage (g, scene, scene.images.lampOnImage, lamp, brightness);
    }
}
