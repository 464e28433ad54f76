/*
 * Draws the newest stretch of the input as a glowing line across the window. The advance step
 * keeps no motion of its own and only tells whether a repaint is due. On a paint, the history is
 * scaled by its loudest sample, turned into one path and stroked twice, a wide halo under a narrow
 * core. Below a level glow of 0.003 the paint stops after the faint centre line.
 */
#include "editor/windows/AttackWindow.h"

#include "editor/painting/PaintingHelpers.h"

#include <cmath>

using painting::atAlpha;

namespace
{
const juce::Colour baseline { 0xFFFFBD65 }, halo { 0xFFFF8A28 }, core { 0xFFFFCE72 };

// The newest samples run left to right; both ends taper to the centre line.
juce::Path waveformPath (const std::array<float, DisplayRecord::historySize>& history, float gain, float x0, float w0,
                         float centreY, float h0)
{
    juce::Path wave;
    const auto last = (float) (history.size() - 1);
    for (size_t i = 0; i < history.size(); ++i)
    {
        const float t = (float) i / last;
        // The wave rises linearly over the first and last twelfth of its width: at t = 0.05 the
        // taper is 0.6, and from 1/12 to 11/12 it is 1.
        const float taper = std::min (1.0f, 12.0f * std::min (t, 1.0f - t));
        const float v = juce::jlimit (-1.0f, 1.0f, gain * history[i]);
        // Screen y grows downwards, so a positive sample is subtracted. The clamp above and the
        // factor 0.48 keep the line within 48 % of h0 on either side of the centre.
        const juce::Point<float> point { x0 + w0 * t, centreY - taper * v * h0 * 0.48f };
        if (i == 0)
            wave.startNewSubPath (point);
        else
            wave.lineTo (point);
    }
    return wave;
}
}   // namespace

// The waveform changes with every new chunk of history while there is a level to show it.
bool AttackWindow::advance (const WindowTick& tick)
{
    return tick.isShowing() && (tick.shared.levelMoved || (tick.in.newData && tick.animation.levelGlow > 0.003f));
}

void AttackWindow::draw (juce::Graphics& g, const WindowScene& scene)
{
    const auto& a = scene.animation;
    const auto window = scene.window.toFloat();
    g.setOpacity (1.0f);
    const float x0 = window.getX() + 0.035f * window.getWidth(), w0 = std::max (0.0f, 0.93f * window.getWidth());
    const float y0 = window.getY() + 0.17f * window.getHeight(), h0 = std::max (0.0f, 0.66f * window.getHeight());
    const float centreY = y0 + h0 / 2.0f;

    g.setColour (atAlpha (baseline, 0.14f * scene.enable));
    g.drawHorizontalLine (juce::roundToInt (centreY), x0, x0 + w0);

    if (a.levelGlow < 0.003f)
        return;

    float largest = 0.0f;
    for (auto sample : scene.history)
        largest = std::max (largest, std::abs (sample));
    // The floor of 0.1 prevents a division by zero and keeps a quiet input small. At amount 1 a
    // peak of 0.5 gets a gain of 1.84 and is shown at 0.92, while a peak of 0.02 gets 9.2 and
    // reaches only 0.184.
    const float gain = (0.42f * scene.amount + 0.5f) / std::max (largest, 0.1f);
    const auto wave = waveformPath (scene.history, gain, x0, w0, centreY, h0);

    const float level = juce::jlimit (0.0f, 1.0f, 1.65f * a.levelGlow) * scene.enable;
    g.setColour (atAlpha (halo, (0.16f * a.transientPeak + 0.12f) * level));
    g.strokePath (wave, juce::PathStrokeType (4.3f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    g.setColour (atAlpha (core, level));
    g.strokePath (wave, juce::PathStrokeType (1.15f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}
