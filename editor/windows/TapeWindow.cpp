#include "editor/windows/TapeWindow.h"

#include "artwork/ArtworkGeometry.h"
#include "artwork/ArtworkRegistry.h"
#include "artwork/SpriteCuts.h"
#include "editor/animation/Easing.h"
#include "editor/painting/PaintingHelpers.h"

#include <cmath>

using painting::atAlpha;

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

const juce::Colour lampSocket { 0xFF362719 };

// The two lamps, in design units (the reels are reelRects, where the sprite sheet holds them).
const std::array<juce::Rectangle<int>, 2> lampRects { { { 634, 377, 36, 36 }, { 823, 377, 36, 36 } } };

// The parts that move on their own, so that a tick repaints only those: the two reels' squares (a
// turned round reel stays inside its square, bar the sampling's one-pixel ring) and the lamps.
juce::Rectangle<int> reelsArea (const DesignMapping& mapping)
{
    return mapping.map (reelRects[0]).getUnion (mapping.map (reelRects[1])).expanded (1);
}

float lampBrightness (const AnimationState& a, float amount, float enable)
{
    return juce::jlimit (0.0f, 1.0f, (0.42f * a.pulseGlow + 0.58f * a.levelGlow) * amount * 1.8f) * enable;
}
}   // namespace

void TapeWindow::preparePictures (const juce::Image& spriteSheet)
{
    for (size_t i = 0; i < parts.reels.size(); ++i)
        parts.reels[i] = ownPixels (cutSprite (spriteSheet, reelRects[i]));
    const auto ledSheet = loadArtwork ("HexleyLed_png");
    parts.lampOff = ledCell (ledSheet, 0, 0);
    parts.lampOn = ledCell (ledSheet, 1, 0);
}

// The reels speed up with the amount, the level and the tempo, and turn while they show.
bool TapeWindow::advance (const WindowTick& tick)
{
    const auto& a = tick.animation;
    const float target = tick.enable * tick.amount * a.levelGlow * (3.0f * tick.shared.beatsPerSecond + 3.5f);
    easeToward (motion.reelSpeed, target, tick.k75);
    if (! tick.isShowing() || ! (motion.reelSpeed > 0.001f || tick.shared.levelMoved || tick.shared.pulseMoved))
        return false;
    motion.reelAngle = std::fmod (motion.reelAngle + motion.reelSpeed * tick.in.dt, twoPi);
    return true;
}

// With prepared pictures: the reels only when they would show another frame, the lamps only when
// their opacity moved by a level the renderer can show. (A change of the amount or the switch
// repaints the whole window.)
void TapeWindow::requestRepaints (const WindowRepaint& repaint)
{
    if (! repaint.prepared)
    {
        repaint.request (repaint.window);
        return;
    }

    const float angle = motion.reelAngle;
    if (reelFrames[0].wouldChange (angle) || reelFrames[1].wouldChange (angle))
        repaint.request (reelsArea (repaint.mapping).getIntersection (repaint.window));

    const float brightness = lampBrightness (repaint.animation, repaint.amount, repaint.enable);
    const int lampAlpha = juce::Colours::black.withAlpha (brightness).getAlpha();
    if (lampAlpha != lastLampAlpha)
    {
        lastLampAlpha = lampAlpha;
        for (const auto& lamp : lampRects)
            repaint.request (repaint.mapping.map (lamp).getIntersection (repaint.window));
    }
}

void TapeWindow::draw (juce::Graphics& g, const WindowScene& scene)
{
    for (size_t i = 0; i < reelRects.size(); ++i)
    {
        // Both reels turn by the same angle, at the window's opacity.
        const auto reel = scene.mapping.map (reelRects[i]).toFloat();
        const auto& image = parts.reels[i];
        if (! image.isValid())
            continue;
        const auto placement = placementInto (image, reel);
        if (scene.prepared != nullptr)
            reelFrames[i].draw (g, image, placement, reel.getCentre(), motion.reelAngle, scene.enable);
        else
            drawWindowImage (g, scene, image,
                             placement.rotated (motion.reelAngle, reel.getCentreX(), reel.getCentreY()), scene.enable);
    }

    const float brightness = lampBrightness (scene.animation, scene.amount, scene.enable);
    for (const auto& designLamp : lampRects)
    {
        const auto lamp = scene.mapping.map (designLamp).toFloat();
        g.setColour (atAlpha (lampSocket, scene.enable));
        g.fillEllipse (lamp.reduced (0.19f * lamp.getWidth()));
        drawWindowImage (g, scene, parts.lampOff, lamp, scene.enable);
        drawWindowImage (g, scene, parts.lampOn, lamp, brightness);
    }
}

std::size_t TapeWindow::preparedBytes() const noexcept
{
    return reelFrames[0].memoryBytes() + reelFrames[1].memoryBytes();
}
