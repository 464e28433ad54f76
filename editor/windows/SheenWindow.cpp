// The Sheen window: a turning sun, from pale to red with the amount, with a halo and sunspots.
#include "editor/windows/WindowPainters.h"

#include "editor/painting/PaintingHelpers.h"

#include <cmath>

using painting::atAlpha;

namespace
{
const juce::Colour sunPale { 0xFFFFDF93 }, sunRed { 0xFFFF3614 };

// The filmstrips loop over frames 4..35; frames 0..3 fade in over the loop's last four
// positions so that it closes without a jump.
constexpr int loopStart = 4, loopLength = 32, blendFrames = 4;

float smoothstep (float a)
{
    return a * a * (3.0f - 2.0f * a);
}

// A filmstrip frame stretched into the sun's square and turned with the disc.
void drawTurnedFrame (juce::Graphics& g, const WindowScene& scene, const juce::Image& frame, juce::Rectangle<float> square,
                      float angle, float opacity)
{
    if (! frame.isValid())
        return;
    const auto placement = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                               .getTransformToFit (frame.getBounds().toFloat(), square)
                               .rotated (angle, square.getCentreX(), square.getCentreY());
    drawWindowImage (g, scene, frame, placement, opacity);
}

// Frame f of the pale and the red filmstrip, the red one over the pale by the sun's colour s.
void drawSunFrame (juce::Graphics& g, const WindowScene& scene, int frame, float weight, float s,
                   juce::Rectangle<float> square, float angle)
{
    if (frame < 0)
        return;
    const auto& images = scene.images;
    const auto f = (size_t) frame;
    if (s < 0.999f && f < images.sheenPaleFrames.size())
        drawTurnedFrame (g, scene, images.sheenPaleFrames[f], square, angle, weight);
    if (s > 0.0f && f < images.sheenFootageFrames.size())
        drawTurnedFrame (g, scene, images.sheenFootageFrames[f], square, angle, s * weight);
}

// The sun's disc: a square of the given size centred in the window.
struct Sun
{
    juce::Point<float> centre;
    float size;
    juce::Rectangle<float> square;
};

void drawHalo (juce::Graphics& g, const WindowScene& scene, const Sun& sun, juce::Colour sunColour, float strength)
{
    const float halo = (0.55f * scene.animation.highGlow + 0.45f) * scene.amount;
    const float size = sun.size;
    const float margin = (0.14f * halo + 0.08f) * size;
    const auto centre = sun.centre;
    g.setGradientFill (painting::radialGradient (atAlpha (sunColour, (0.45f * halo + 0.32f) * strength), centre,
                                                 sunColour.withAlpha (0.0f),
                                                 { centre.x + size / 2.0f + margin, centre.y }));
    g.fillEllipse (sun.square.expanded (margin));
}

// With prepared pictures the disc turns in steps of a tenth of a degree (at its fastest, one step
// every 80 ms), so that its frames' pictures are copied while it holds an angle rather than
// sampled again on every tick. A point on the rim of the largest sun is off by at most a fifth of
// a screen pixel.
float discAngle (const WindowScene& scene)
{
    const float step = juce::degreesToRadians (0.1f);
    const float angle = scene.animation.sheenAngle;
    return scene.prepared != nullptr ? step * std::round (angle / step) : angle;
}

// The filmstrip frame and the next one cross-faded, the whole disc slowly turning.
void drawDisc (juce::Graphics& g, const WindowScene& scene, const Sun& sun, float s, float strength)
{
    const auto& a = scene.animation;
    const int n = juce::jlimit (0, loopLength - 1, (int) a.sheenFrame);
    const float between = a.sheenFrame - (float) n;
    const float angle = discAngle (scene);
    const auto frame = [&] (int f, float weight) { drawSunFrame (g, scene, f, weight, s, sun.square, angle); };

    frame (n + loopStart, strength);
    if (n < loopLength - 1)
        frame (n + loopStart + 1, between * strength);
    const float closing = a.sheenFrame - (float) (loopLength - blendFrames);
    if (closing > 0.0f)
        frame (n - (loopLength - blendFrames), closing * 0.25f * strength);
}

// Sunspots ride round the disc; one on the far side is hidden.
void drawSunspots (juce::Graphics& g, const WindowScene& scene, const Sun& sun, float strength)
{
    const float size = sun.size;
    const auto centre = sun.centre;
    juce::Graphics::ScopedSaveState onDisc (g);
    juce::Path disc;
    disc.addEllipse (juce::Rectangle<float> (0.85f * size, 0.85f * size).withCentre (centre));
    g.reduceClipRegion (disc);
    const float radius = 0.425f * size;
    for (int i = 0; i < 3; ++i)
    {
        const float theta = 1.57f * (float) i + scene.animation.spotAngle;
        const float c = std::cos (theta);
        if (c <= 0.0f)
            continue;
        const float scale = i == 0 ? 1.0f : 0.46f + 0.06f * (float) i;
        const auto spot = juce::Rectangle<float> (0.45f * radius * c * scale, 0.3f * radius * scale)
                              .withCentre ({ centre.x + 0.86f * radius * std::sin (theta),
                                             centre.y + (0.23f - 0.34f * (float) i) * radius });
        drawWindowImage (g, scene, scene.images.sunspotMask, spot, 0.9f * strength);
    }
}
}

void windows::drawSheen (juce::Graphics& g, const WindowScene& scene)
{
    const float amount = scene.amount;
    if (amount <= 0.0f)
        return;

    const auto window = scene.window.toFloat();
    const float s = smoothstep (amount);
    const auto sunColour = sunPale.interpolatedWith (sunRed, s);
    const float size = (0.66f * s + 0.22f) * window.getHeight();
    const auto centre = window.getCentre();
    const Sun sun { centre, size, juce::Rectangle<float> (size, size).withCentre (centre) };
    const float strength = std::pow (amount, 0.82f) * scene.enable;

    drawHalo (g, scene, sun, sunColour, strength);
    drawDisc (g, scene, sun, s, strength);
    drawSunspots (g, scene, sun, strength);
}
