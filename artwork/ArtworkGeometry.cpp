/*
 * Turns the design's plain rectangles into juce ones and scales them to a picture's pixels. The
 * tables are filled once, during static initialisation, and the two mapping functions take such a
 * rectangle together with the picture it is measured on. Another file's static initialiser cannot
 * count on the tables being filled already.
 */
#include "artwork/ArtworkGeometry.h"

#include <algorithm>
#include <cmath>

using Rect = juce::Rectangle<int>;

namespace
{
// The member pointer picks which rectangle of a row is collected, so one loop serves titles,
// columns and windows.
std::array<Rect, numSections> eachSection (DesignRect SectionPlace::*place)
{
    std::array<Rect, numSections> rects;
    for (size_t row = 0; row < numSections; ++row)
        rects[row] = toRectangle (sectionPlaces[row].*place);
    return rects;
}

std::array<Rect, numSections + 2> allLabelBands()
{
    std::array<Rect, numSections + 2> bands;
    const auto titles = eachSection (&SectionPlace::titleBand);
    std::copy (titles.begin(), titles.end(), bands.begin());
    bands[thresholdLabelBand] = toRectangle (design::thresholdBand);
    bands[cardLabelBand] = toRectangle (design::cardArea);
    return bands;
}
}   // namespace

Rect toRectangle (DesignRect r)
{
    return { r.x, r.y, r.width, r.height };
}

const std::array<Rect, numSections + 2> labelBands = allLabelBands();
const std::array<Rect, numSections> sectionColumns = eachSection (&SectionPlace::column);
const std::array<Rect, numSections> sectionArtRects = eachSection (&SectionPlace::window);

const std::array<Rect, 2> reelRects { { toRectangle (design::reels[0]), toRectangle (design::reels[1]) } };

const Rect faderCapRect = toRectangle (design::faderCaps[0]);

const Rect sunspotGroupRect { 272, 442, 110, 76 };

namespace
{
struct PictureScale
{
    double sx, sy;
};

PictureScale scaleOf (const juce::Image& picture)
{
    return { picture.getWidth() / (double) designWidth, picture.getHeight() / (double) designHeight };
}
}   // namespace

// Position and size are rounded separately, so the right edge can land a pixel off its own scaled
// value: on a half-size picture, x 1 and width 1 both round from 0.5 to 1, which ends at 2 instead
// of 1.
Rect designToPicture (Rect designRect, const juce::Image& picture)
{
    const auto s = scaleOf (picture);
    return { (int) std::lround (designRect.getX() * s.sx), (int) std::lround (designRect.getY() * s.sy),
             (int) std::lround (designRect.getWidth() * s.sx), (int) std::lround (designRect.getHeight() * s.sy) };
}

// Rounds the edges outwards and derives the size from them: at half size, x 3 and width 4 give
// edges 1.5 and 3.5, hence left 1, right 4 and width 3.
Rect designToPictureEnclosing (Rect designRect, const juce::Image& picture)
{
    const auto s = scaleOf (picture);
    const auto left = (int) std::floor (designRect.getX() * s.sx);
    const auto top = (int) std::floor (designRect.getY() * s.sy);
    const auto right = (int) std::ceil (designRect.getRight() * s.sx);
    const auto bottom = (int) std::ceil (designRect.getBottom() * s.sy);
    return { left, top, right - left, bottom - top };
}
