// The playing card in the full panel's card area: a face at rest, or, during a change, the old
// face lifting away and the new one dropping in over it, tipped back like a card off a table.
#include "editor/painting/PlayingCard.h"

#include "editor/painting/PaintingHelpers.h"
#include "editor/geometry/PanelGeometry.h"

namespace
{
// The card cycle (cardClock, seconds): the front turns to the back at 20 s, back to the front
// 4.14 s later; each change takes 0.64 s.
constexpr float frontLeavesAt = 20.0f, backShowsFor = 4.14f, changeLength = 0.64f;
constexpr int tiltStrips = 7;

const juce::Colour cardShadow { 0xFF402611 };

float smootherstep (float x)
{
    return x * x * x * (x * (6.0f * x - 15.0f) + 10.0f);
}

// Smootherstep of the fraction of the way from start over length, clamped to 0..1.
float easeOver (float p, float start, float length)
{
    return smootherstep (juce::jlimit (0.0f, 1.0f, (p - start) / length));
}

struct CardPose
{
    float dx = 0.0f, dy = 0.0f, tilt = 0.0f, angle = 0.0f, opacity = 1.0f, squash = 0.0f;
};

// The old face lifts by u (0..1) and fades out a little later.
CardPose leavingPose (float p, float u)
{
    return { -0.2f * u, -0.15f * u, 0.84f * u, -0.095f * u, 1.0f - easeOver (p, 0.19f, 0.26f), 0.0f };
}

CardPose arrivingPose (float p)
{
    const float v = 1.0f - easeOver (p, 0.2f, 0.52f);
    const float squash = easeOver (p, 0.74f, 0.075f) * (1.0f - easeOver (p, 0.82f, 0.18f));
    return { 0.19f * v, -0.11f * v, 1.0f - easeOver (p, 0.3f, 0.52f), 0.085f * v, easeOver (p, 0.2f, 0.2f), squash };
}

// One horizontal edge of the tipped card, at fraction f of its height: the top of a tipped card
// is narrower, shifted left and lower than the flat card's.
struct TippedEdge
{
    juce::Point<float> left, right;
};

TippedEdge tippedEdge (juce::Rectangle<float> face, float tilt, float f)
{
    const float t = (1.0f - f) * tilt;
    const float centreX = face.getCentreX() - 0.036f * face.getWidth() * t;
    const float halfWidth = (1.0f - 0.11f * t) * face.getWidth() / 2.0f;
    const float y = face.getY() + (0.11f * t * t + f) * face.getHeight();
    return { { centreX - halfWidth, y }, { centreX + halfWidth, y } };
}

// The tipped face in horizontal strips, each an affine piece of the image clipped to its
// quadrilateral: near enough to a perspective view for a card this small.
void drawTippedFace (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> face, float tilt)
{
    const float iw = (float) image.getWidth(), ih = (float) image.getHeight();
    for (int j = 0; j < tiltStrips; ++j)
    {
        const float a = (float) j / (float) tiltStrips, b = (float) (j + 1) / (float) tiltStrips;
        const auto top = tippedEdge (face, tilt, a), bottom = tippedEdge (face, tilt, b);

        juce::Path strip;
        strip.startNewSubPath (top.left);
        strip.lineTo (top.right);
        strip.lineTo (bottom.right);
        strip.lineTo (bottom.left);
        strip.closeSubPath();

        juce::Graphics::ScopedSaveState inStrip (g);
        g.reduceClipRegion (strip);
        g.drawImageTransformed (image,
                                juce::AffineTransform::fromTargetPoints (0.0f, a * ih, top.left.x, top.left.y, iw,
                                                                         a * ih, top.right.x, top.right.y, 0.0f, b * ih,
                                                                         bottom.left.x, bottom.left.y));
    }
}
void drawCardFace (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> card, const CardPose& pose)
{
    const float w = card.getWidth(), h = card.getHeight();
    const juce::Point<float> centre { card.getCentreX() + pose.dx * w, card.getCentreY() + pose.dy * h };
    const auto face = juce::Rectangle<float> ((1.0f - 0.008f * pose.squash) * w, (1.0f - 0.01f * pose.squash) * h)
                          .withCentre (centre);

    // A soft shadow of four layers that spreads and falls further the more the card is lifted.
    const auto shadow = face.reduced (0.026f * w).translated (0.07f * w * pose.tilt, 0.065f * h * pose.tilt + 0.8f);
    for (int n = 3; n >= 0; --n)
    {
        const float grow = (0.66f * pose.tilt + 0.28f) * (float) n;
        g.setColour (painting::atAlpha (cardShadow, (0.085f - 0.01f * (float) n) * pose.opacity));
        g.fillRoundedRectangle (shadow.expanded (grow), grow + 4.0f);
    }

    juce::Graphics::ScopedSaveState turned (g);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, pose.opacity));
    g.addTransform (juce::AffineTransform::rotation (pose.angle, centre.x, centre.y));
    if (pose.tilt < 0.001f)
        g.drawImage (image, face);
    else
        drawTippedFace (g, image, face, pose.tilt);
}
}   // namespace

void paintPlayingCard (juce::Graphics& g, const PanelImages& images, const DesignMapping& mapping, float clock)
{
    juce::Graphics::ScopedSaveState inCardArea (g);
    g.reduceClipRegion (mapping.map (panel::cardClipArea));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto card = mapping.map (panel::card).toFloat();
    const bool frontIsLeaving = clock - frontLeavesAt < backShowsFor;
    const auto& oldFace = frontIsLeaving ? images.cardFrontImage : images.cardBackImage;
    const auto& newFace = frontIsLeaving ? images.cardBackImage : images.cardFrontImage;
    const float p = (clock - frontLeavesAt - (frontIsLeaving ? 0.0f : backShowsFor)) / changeLength;

    if (p <= 0.0f || p >= 1.0f)
    {
        drawCardFace (g, p <= 0.0f ? oldFace : newFace, card, CardPose {});
        return;
    }

    const float lift = easeOver (p, 0.0f, 0.45f);
    if (lift < 1.0f)   // once fully lifted the old face is gone
        drawCardFace (g, oldFace, card, leavingPose (p, lift));

    if (p > 0.2f)
        drawCardFace (g, newFace, card, arrivingPose (p));
}
