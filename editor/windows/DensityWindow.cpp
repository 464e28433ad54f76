/*
 * Draws 72 points spread over a turning sphere, each as a wide faint halo with a smaller dot on
 * top. The rotation grows only in advance, and draw just reads it, so painting twice between ticks
 * shows the same picture. Level, beat and amount shape the speed, size and brightness.
 */
#include "editor/windows/DensityWindow.h"

#include "editor/painting/PaintingHelpers.h"

#include <cmath>

using painting::atAlpha;

namespace
{
const juce::Colour haloColour { 0xFFFF8326 }, dotColour { 0xFFFFCC73 }, dotColourNear { 0xFFFFF0C7 };

constexpr int points = 72;
constexpr float goldenAngle = 2.399963f;
}   // namespace

bool DensityWindow::advance (const WindowTick& tick)
{
    if (! tick.isShowing() || tick.amount <= 0.001f)
        return false;
    const auto& a = tick.animation;
    // The turn is in radians: 0.24 per unit of dt at rest, and 1.94 with the level glow and the
    // beat both at 1. Scaling by dt keeps the speed independent of the tick rate.
    motion.travel += (1.15f * a.levelGlow + 0.24f + 0.55f * a.beatDecay) * tick.in.dt;
    return true;
}

void DensityWindow::draw (juce::Graphics& g, const WindowScene& scene)
{
    const float amount = scene.amount;
    if (amount <= 0.0f)
        return;

    const auto& a = scene.animation;
    const float travel = motion.travel;
    const auto window = scene.window.toFloat();
    const float accent = (0.65f * amount + 0.35f) * a.beatDecay;
    const auto centre = window.getCentre();
    // The amount draws the sphere in from 0.42 to 0.29 of the window's height, and the beat pushes
    // it out again, to 0.43 at full amount and full beat.
    const float radius = (0.42f - 0.13f * amount + 0.14f * accent) * window.getHeight();
    const float strength = (0.75f * amount + 0.25f) * scene.enable;
    const float haloFactor = 0.23f * accent + 0.12f;

    const auto spot = [&] (juce::Point<float> at, float diameter, juce::Colour colour)
    {
        // Without the clear, the earlier spots would be filled again in this spot's colour.
        dotShape.clear();
        dotShape.addEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (at));
        fillWindowShape (g, scene, dotShape, colour);
    };

    // Points on a sphere by the golden angle, from the bottom (point 0) to the top; no depth
    // sorting, the halos are faint enough.
    for (int i = 0; i < points; ++i)
    {
        // Heights fall in equal steps from 71/72 to -71/72, which spreads the points evenly over
        // the sphere's surface. They never reach 1 or -1, so the root below stays real and no ring
        // shrinks to nothing.
        const float y = 1.0f - ((float) i + 0.5f) * 2.0f / (float) points;
        const float ring = std::sqrt (1.0f - y * y);
        const float phi = goldenAngle * (float) i;
        const float x = ring * std::cos (phi + travel);
        const float z = ring * std::sin (phi + travel);   // +1 nearest
        const float twinkle = 0.93f + 0.07f * std::sin (2.0f * travel + 1.7f * (float) i);
        const float brightness = (0.31f * z + 0.58f + 0.11f * accent) * strength;
        // With z between -1 and 1 the divisor stays between 0.75 and 1.25: the nearest point is
        // drawn 1.33 times as large and as far out, the farthest 0.8 times.
        const float perspective = 1.0f / (1.0f - 0.25f * z);
        const float dot = (0.011f * amount + 0.017f + 0.008f * accent) * window.getHeight() * perspective;
        const juce::Point<float> at { centre.x + x * radius * 1.2f * perspective * twinkle,
                                      centre.y + y * radius * perspective * twinkle };

        spot (at, 2.28f * dot, atAlpha (haloColour, haloFactor * brightness));
        // The clamp is needed because z is negative on the far side. A sum of 1 mixes in 60 % of
        // the near colour.
        const auto colour = dotColour.interpolatedWith (dotColourNear, juce::jlimit (0.0f, 1.0f, (z + accent) * 0.6f));
        spot (at, dot, atAlpha (colour, brightness));
    }
}
