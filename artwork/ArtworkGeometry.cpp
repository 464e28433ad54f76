#include "artwork/ArtworkGeometry.h"

#include <cmath>

using Rect = juce::Rectangle<int>;

const std::array<Rect, 7> labelBands { {
    { 385, 198, 188, 39 },
    { 631, 198, 224, 39 },
    { 913, 198, 191, 39 },
    { 1155, 198, 205, 39 },
    { 1410, 198, 205, 39 },
    { 1665, 246, 111, 38 },
    { 132, 185, 154, 186 },
} };

const std::array<Rect, 5> sectionColumns { {
    { 365, 195, 229, 364 },
    { 605, 195, 276, 364 },
    { 893, 195, 231, 364 },
    { 1135, 195, 245, 364 },
    { 1390, 195, 245, 364 },
} };

const std::array<Rect, 5> sectionArtRects { {
    { 377, 233, 211, 170 },
    { 614, 246, 263, 165 },
    { 900, 233, 222, 167 },
    { 1144, 234, 228, 163 },
    { 1399, 233, 231, 165 },
} };

const std::array<Rect, 2> reelRects { {
    { 617, 249, 126, 125 },
    { 748, 249, 125, 125 },
} };

const Rect faderCapRect { 1696, 346, 45, 44 };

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
}

Rect designToPicture (Rect designRect, const juce::Image& picture)
{
    const auto s = scaleOf (picture);
    return { (int) std::lround (designRect.getX() * s.sx), (int) std::lround (designRect.getY() * s.sy),
             (int) std::lround (designRect.getWidth() * s.sx), (int) std::lround (designRect.getHeight() * s.sy) };
}

Rect designToPictureEnclosing (Rect designRect, const juce::Image& picture)
{
    const auto s = scaleOf (picture);
    const auto left = (int) std::floor (designRect.getX() * s.sx);
    const auto top = (int) std::floor (designRect.getY() * s.sy);
    const auto right = (int) std::ceil (designRect.getRight() * s.sx);
    const auto bottom = (int) std::ceil (designRect.getBottom() * s.sy);
    return { left, top, right - left, bottom - top };
}
