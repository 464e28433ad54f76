#include "editor/windows/SheenWindow.h"

#include "artwork/ArtworkRegistry.h"
#include "artwork/SolarImages.h"
#include "editor/painting/PaintingHelpers.h"

#include <cmath>

using painting::atAlpha;

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

const juce::Colour sunPale { 0xFFFFDF93 }, sunRed { 0xFFFF3614 };

// The filmstrips loop over frames 4..35; frames 0..3 fade in over the loop's last four
// positions so that it closes without a jump.
constexpr int loopStart = 4, loopLength = 32, blendFrames = 4;

float smoothstep (float a)
{
    return a * a * (3.0f - 2.0f * a);
}

// A filmstrip frame stretched into the sun's square and turned with the disc.
void drawTurnedFrame (juce::Graphics& g, const WindowScene& scene, const juce::Image& frame,
                      juce::Rectangle<float> square, float angle, float opacity)
{
    if (! frame.isValid())
        return;
    drawWindowImage (g, scene, frame,
                     placementInto (frame, square).rotated (angle, square.getCentreX(), square.getCentreY()), opacity);
}

// Frame f of the pale and the red filmstrip, the red one over the pale by the sun's colour s.
void drawSunFrame (juce::Graphics& g, const WindowScene& scene, const SheenWindow::Pictures& sun, int frame,
                   float weight, float s, juce::Rectangle<float> square, float angle)
{
    if (frame < 0)
        return;
    const auto f = (size_t) frame;
    if (s < 0.999f && f < sun.paleFrames.size())
        drawTurnedFrame (g, scene, sun.paleFrames[f], square, angle, weight);
    if (s > 0.0f && f < sun.footageFrames.size())
        drawTurnedFrame (g, scene, sun.footageFrames[f], square, angle, s * weight);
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
    const auto gradient = painting::radialGradient (atAlpha (sunColour, (0.45f * halo + 0.32f) * strength), centre,
                                                    sunColour.withAlpha (0.0f),
                                                    { centre.x + size / 2.0f + margin, centre.y });
    juce::Path shape;
    shape.addEllipse (sun.square.expanded (margin));
    fillWindowShape (g, scene, shape, gradient);
}

// With prepared pictures the disc turns in steps of a tenth of a degree (at its fastest, one step
// every 80 ms), so that its frames' pictures are copied while it holds an angle rather than
// sampled again on every tick. A point on the rim of the largest sun is off by at most a fifth of
// a screen pixel.
float discAngle (const WindowScene& scene, const SheenWindow::Motion& motion)
{
    const float step = juce::degreesToRadians (0.1f);
    const float angle = motion.angle;
    return scene.prepared != nullptr ? step * std::round (angle / step) : angle;
}

// The filmstrip frame and the next one cross-faded, the whole disc slowly turning.
void drawDisc (juce::Graphics& g, const WindowScene& scene, const SheenWindow::Pictures& pictures,
               const SheenWindow::Motion& motion, const Sun& sun, float s, float strength)
{
    const int n = juce::jlimit (0, loopLength - 1, (int) motion.frame);
    const float between = motion.frame - (float) n;
    const float angle = discAngle (scene, motion);
    const auto frame = [&] (int f, float weight)
    { drawSunFrame (g, scene, pictures, f, weight, s, sun.square, angle); };

    frame (n + loopStart, strength);
    if (n < loopLength - 1)
        frame (n + loopStart + 1, between * strength);
    const float closing = motion.frame - (float) (loopLength - blendFrames);
    if (closing > 0.0f)
        frame (n - (loopLength - blendFrames), closing * 0.25f * strength);
}

// Sunspots ride round the disc; one on the far side is hidden.
void drawSunspots (juce::Graphics& g, const WindowScene& scene, const juce::Image& mask, float spotAngle,
                   const Sun& sun, float strength)
{
    const float size = sun.size;
    const auto centre = sun.centre;
    juce::Path disc;
    disc.addEllipse (juce::Rectangle<float> (0.85f * size, 0.85f * size).withCentre (centre));
    const float radius = 0.425f * size;
    for (int i = 0; i < 3; ++i)
    {
        const float theta = 1.57f * (float) i + spotAngle;
        const float c = std::cos (theta);
        if (c <= 0.0f)
            continue;
        const float scale = i == 0 ? 1.0f : 0.46f + 0.06f * (float) i;
        const auto spot = juce::Rectangle<float> (0.45f * radius * c * scale, 0.3f * radius * scale)
                              .withCentre ({ centre.x + 0.86f * radius * std::sin (theta),
                                             centre.y + (0.23f - 0.34f * (float) i) * radius });
        drawWindowImage (g, scene, mask, spot, 0.9f * strength, &disc);
    }
}
}   // namespace

// The pictures drawn turned or stretched on every tick get pixels of their own.
void SheenWindow::preparePictures (const juce::Image&)
{
    for (const auto& frame : filmstripFrames (loadArtwork ("HexleySolarFootage_png")))
        sun.footageFrames.push_back (ownPixels (frame));
    for (const auto& frame : filmstripFrames (loadArtwork ("HexleySolarPale_png")))
        sun.paleFrames.push_back (ownPixels (frame));
    sun.sunspotMask = sunspotMask (loadArtwork ("HexleySunspots_jpg"));
}

// The sun turns and its filmstrip runs, faster with the amount and the high band, while it shows.
bool SheenWindow::advance (const WindowTick& tick)
{
    if (! tick.isShowing() || tick.amount <= 0.001f)
        return false;
    const float dt = tick.in.dt;
    motion.frame = std::fmod (motion.frame + (2.0f * tick.amount + 2.5f + 2.0f * tick.animation.highGlow) * dt, 32.0f);
    motion.angle = std::fmod (motion.angle + (0.017f * tick.amount + 0.005f) * dt, twoPi);
    motion.spotAngle = std::fmod (motion.spotAngle + 0.22f * dt, twoPi);
    return true;
}

void SheenWindow::draw (juce::Graphics& g, const WindowScene& scene)
{
    const float amount = scene.amount;
    if (amount <= 0.0f)
        return;

    const auto window = scene.window.toFloat();
    const float s = smoothstep (amount);
    const auto sunColour = sunPale.interpolatedWith (sunRed, s);
    const float size = (0.66f * s + 0.22f) * window.getHeight();
    const auto centre = window.getCentre();
    const Sun disc { centre, size, juce::Rectangle<float> (size, size).withCentre (centre) };
    const float strength = std::pow (amount, 0.82f) * scene.enable;

    drawHalo (g, scene, disc, sunColour, strength);
    drawDisc (g, scene, this->sun, motion, disc, s, strength);
    drawSunspots (g, scene, this->sun.sunspotMask, motion.spotAngle, disc, strength);
}
