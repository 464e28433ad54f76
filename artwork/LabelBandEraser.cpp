/*
 * Paints over printed text in a copy of the backdrop. A band's design rectangle is scaled to
 * pixels, clamped so that a column remains on either side, and then filled row by row from those
 * two columns. The bands are handled in the order given on the same copy, so a later band that
 * touches an earlier one samples its result.
 */
#include "artwork/LabelBandEraser.h"

#include "artwork/ArtworkGeometry.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float featherPixels = 5.0f;

struct PixelBand
{
    int left, right, top, bottom;   // right and bottom exclusive
};

PixelBand bandInPixels (juce::Rectangle<int> band, const juce::Image& backdrop)
{
    const auto sx = backdrop.getWidth() / (double) designWidth;
    const auto sy = backdrop.getHeight() / (double) designHeight;
    // Edges are rounded rather than sizes, so bands that share an edge in the design still share
    // it in pixels.
    return { (int) std::lround (band.getX() * sx), (int) std::lround (band.getRight() * sx),
             (int) std::lround (band.getY() * sy), (int) std::lround (band.getBottom() * sy) };
}

// Keeps the band and the two columns sampled beside it inside the picture.
PixelBand clampedToPicture (PixelBand b, int width, int height)
{
    // Left is at least 1 and right at most width - 1, because eraseBand reads columns left - 1 and
    // right. The limits need a width of 2 or more, which the caller checks.
    b.left = juce::jlimit (1, width - 1, b.left);
    b.right = juce::jlimit (b.left, width - 1, b.right);
    b.top = juce::jlimit (0, height, b.top);
    b.bottom = juce::jlimit (b.top, height, b.bottom);
    return b;
}

void eraseBand (juce::Image::BitmapData& pixels, PixelBand b)
{
    const auto span = (float) (b.right - b.left);
    for (int r = b.top; r < b.bottom; ++r)
    {
        // Both samples lie outside the columns written below, so the ramp's ends stay fixed along
        // the row.
        const auto leftColour = pixels.getPixelColour (b.left - 1, r);
        const auto rightColour = pixels.getPixelColour (b.right, r);
        for (int c = b.left; c < b.right; ++c)
        {
            const auto fill = leftColour.interpolatedWith (rightColour, (float) (c - b.left) / span);
            const auto distance = std::min ({ r - b.top, b.bottom - 1 - r, c - b.left, b.right - 1 - c });
            // The outermost pixels have distance 0 and keep their colour; distance 3 gives 0.6 of
            // the fill, and 5 or more replaces the pixel. A band under 11 pixels high or wide
            // therefore keeps a trace of the original throughout.
            const auto fade = std::min ((float) distance / featherPixels, 1.0f);
            pixels.setPixelColour (c, r, pixels.getPixelColour (c, r).interpolatedWith (fill, fade));
        }
    }
}
}   // namespace

juce::Image eraseLabelBands (const juce::Image& backdrop, const std::vector<int>& bands)
{
    if (! backdrop.isValid())
        return {};

    auto erased = backdrop.createCopy();
    juce::Image::BitmapData pixels (erased, juce::Image::BitmapData::readWrite);
    for (const auto band : bands)
    {
        if (band < 0 || band >= (int) labelBands.size() || pixels.width < 2)
            continue;
        const auto b = clampedToPicture (bandInPixels (labelBands[(size_t) band], erased), pixels.width, pixels.height);
        // An empty band would make the span zero, and the ramp divides by it.
        if (b.right > b.left)
            eraseBand (pixels, b);
    }
    return erased;
}
