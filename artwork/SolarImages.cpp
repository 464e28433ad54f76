/*
 * Cuts animation frames out of a filmstrip and turns part of a sunspot photograph into a mask. The
 * frames are views of the filmstrip's pixels, while the mask is a new image with one colour
 * throughout, whose alpha comes from the photograph's green channel and the distance to the
 * border.
 */
#include "artwork/SolarImages.h"

#include "artwork/ArtworkGeometry.h"

#include <algorithm>

namespace
{
constexpr int frameSize = 192;
constexpr int framesPerRow = 6;
const juce::Colour spotColour { 0xff200806 };

float sunspotAlpha (float green, int x, int y, int width, int height)
{
    const auto edgeDistance = std::min ({ x, y, width - 1 - x, height - 1 - y });
    // The border pixel gets 0, the fifth one in 0.85, and from the sixth on the feather is 1.
    const auto feather = juce::jlimit (0.0f, 1.0f, 0.17f * (float) edgeDistance);
    // Green of 0.62 or more is fully transparent; 0.42 gives 0.56, and below about 0.30 the alpha
    // stays at its cap of 0.89.
    const auto darkness = juce::jlimit (0.0f, 0.89f, (0.62f - green) * 2.8f);
    return feather * darkness;
}
}   // namespace

juce::Image filmstripFrame (const juce::Image& filmstrip, int index)
{
    if (! filmstrip.isValid() || index < 0 || index >= filmstripFrameCount)
        return {};
    // Index 8, for example, is column 2 of row 1, so its frame starts at (384, 192).
    return filmstrip.getClippedImage (
        { (index % framesPerRow) * frameSize, (index / framesPerRow) * frameSize, frameSize, frameSize });
}

// The result has 36 entries even for an empty filmstrip; they are then empty images, so indexing
// by frame number stays valid.
std::vector<juce::Image> filmstripFrames (const juce::Image& filmstrip)
{
    std::vector<juce::Image> frames;
    for (int i = 0; i < filmstripFrameCount; ++i)
        frames.push_back (filmstripFrame (filmstrip, i));
    return frames;
}

juce::Image sunspotMask (const juce::Image& sunspotPhotograph)
{
    if (! sunspotPhotograph.isValid())
        return {};

    // The cut is limited to the photograph's bounds, so a small picture gives a smaller mask, or
    // none when the two do not overlap.
    const auto group = sunspotPhotograph.getClippedImage (sunspotGroupRect);
    if (group.isNull())
        return {};

    juce::Image mask (juce::Image::ARGB, group.getWidth(), group.getHeight(), true);
    const juce::Image::BitmapData source (group, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (mask, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
        {
            const auto green = source.getPixelColour (x, y).getFloatGreen();
            target.setPixelColour (x, y,
                                   spotColour.withAlpha (sunspotAlpha (green, x, y, source.width, source.height)));
        }
    return mask;
}
