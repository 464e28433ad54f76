// The Tape window: two reels turning together and two lamps glowing with the level and the beat.
#include "editor/windows/WindowPainters.h"

#include "artwork/ArtworkGeometry.h"
#include "editor/PaintingHelpers.h"
#include "editor/PanelGeometry.h"

using painting::atAlpha;
using painting::drawImageAtOpacity;

namespace
{
const juce::Colour lampSocket { 0xFF362719 };
}

void windows::drawTape (juce::Graphics& g, const WindowScene& scene)
{
    const auto& a = scene.animation;
    for (size_t i = 0; i < reelRects.size(); ++i)
    {
        // Both reels turn by the same angle; the opacity set by the caller applies.
        const auto reel = scene.mapping.map (reelRects[i]).toFloat();
        juce::Graphics::ScopedSaveState turned (g);
        g.addTransform (juce::AffineTransform::rotation (a.reelAngle, reel.getCentreX(), reel.getCentreY()));
        g.drawImage (scene.images.reelImages[i], reel);
    }

    const float brightness = juce::jlimit (0.0f, 1.0f, (0.42f * a.pulseGlow + 0.58f * a.levelGlow) * scene.amount * 1.8f)
                             * scene.enable;
    for (const auto& designLamp : panel::tapeLamps)
    {
        const auto lamp = scene.mapping.map (designLamp).toFloat();
        g.setColour (atAlpha (lampSocket, scene.enable));
        g.fillEllipse (lamp.reduced (0.19f * lamp.getWidth()));
        drawImageAtOpacity (g, scene.images.lampOffImage, lamp, scene.enable);
        drawImageAtOpacity (g, scene.images.lampOnImage, lamp, brightness);
    }
}
