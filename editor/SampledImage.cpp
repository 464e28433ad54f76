#include "editor/SampledImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace
{
// Sub-pixel positions in 256ths, with the same half-pixel offsets as the renderer's bilinear fill.
constexpr int subPixels = 256;
constexpr int halfPixel = 128;

struct Source
{
    const std::uint8_t* pixels;
    int lineStride, width, height;

    std::uint32_t at (int x, int y) const noexcept
    {
        return *reinterpret_cast<const std::uint32_t*> (pixels + (ptrdiff_t) y * lineStride + (ptrdiff_t) x * 4);
    }
    std::uint32_t atOrClear (int x, int y) const noexcept
    {
        return x >= 0 && y >= 0 && x < width && y < height ? at (x, y) : 0u;
    }
};

// A pixel's four 8-bit channels as two pairs in 64-bit lanes, so that a weight up to 65536 can
// multiply both channels of a pair at once without them running into each other.
struct Lanes
{
    std::uint64_t evens, odds;
};

inline Lanes spread (std::uint32_t p) noexcept
{
    return { (std::uint64_t) (p & 0xffu) | ((std::uint64_t) ((p >> 16) & 0xffu) << 32),
             (std::uint64_t) ((p >> 8) & 0xffu) | ((std::uint64_t) (p >> 24) << 32) };
}

// One destination pixel from the four source pixels around (hiX, hiY), weighted in 256ths and
// rounded as the renderer's bilinear fill does; neighbours outside the image count as transparent.
inline std::uint32_t sampleBilinear (const Source& src, int hiX, int hiY) noexcept
{
    const int x = hiX >> 8, y = hiY >> 8;
    const auto fx = (std::uint64_t) (hiX & (subPixels - 1)), fy = (std::uint64_t) (hiY & (subPixels - 1));

    std::uint32_t p00, p10, p11, p01;
    if (x >= 0 && y >= 0 && x + 1 < src.width && y + 1 < src.height)
    {
        p00 = src.at (x, y);
        p10 = src.at (x + 1, y);
        p11 = src.at (x + 1, y + 1);
        p01 = src.at (x, y + 1);
    }
    else
    {
        p00 = src.atOrClear (x, y);
        p10 = src.atOrClear (x + 1, y);
        p11 = src.atOrClear (x + 1, y + 1);
        p01 = src.atOrClear (x, y + 1);
    }
    if ((p00 | p10 | p11 | p01) == 0)
        return 0;

    const std::uint64_t rounding = 0x8000u | ((std::uint64_t) 0x8000u << 32);
    const std::uint64_t w00 = (subPixels - fx) * (subPixels - fy), w10 = fx * (subPixels - fy), w11 = fx * fy,
                        w01 = (subPixels - fx) * fy;
    const auto a = spread (p00), b = spread (p10), c = spread (p11), d = spread (p01);
    const auto evens = (a.evens * w00 + b.evens * w10 + c.evens * w11 + d.evens * w01 + rounding) >> 16;
    const auto odds = (a.odds * w00 + b.odds * w10 + c.odds * w11 + d.odds * w01 + rounding) >> 16;
    return (std::uint32_t) ((evens & 0xffu) | ((evens >> 16) & 0xff0000u) | ((odds & 0xffu) << 8)
                            | (((odds >> 32) & 0xffu) << 24));
}

// The columns [first, second) of a row whose sample footprints reach the image: the row starts
// at image position (u, v) and moves by (du, dv) per column. A footprint reaches one pixel either
// side of a sample position, so the span runs from -1 to the image's size on both axes.
std::pair<int, int> spanOnImage (float u, float v, float du, float dv, const Source& src, int columns)
{
    float first = 0.0f, last = (float) columns;
    const auto keepWithin = [&first, &last] (float start, float step, float low, float high)
    {
        if (step == 0.0f)
        {
            if (start <= low || start >= high)
                last = first;
            return;
        }
        float a = (low - start) / step, b = (high - start) / step;
        if (a > b)
            std::swap (a, b);
        first = std::max (first, a);
        last = std::min (last, b);
    };
    keepWithin (u, du, -1.0f, (float) src.width + 1.0f);
    keepWithin (v, dv, -1.0f, (float) src.height + 1.0f);
    if (last <= first)
        return { 0, 0 };
    return { juce::jlimit (0, columns, (int) std::floor (first)), juce::jlimit (0, columns, (int) std::ceil (last)) };
}
}

juce::Rectangle<int> sampledArea (const juce::Image& image, const juce::AffineTransform& toScreen)
{
    return image.getBounds().toFloat().transformedBy (toScreen).getSmallestIntegerContainer();
}

void sampleImageInto (juce::Image& picture, const juce::Image& image, const juce::AffineTransform& toScreen,
                      juce::Rectangle<int> area)
{
    jassert (picture.getWidth() >= area.getWidth() && picture.getHeight() >= area.getHeight());
    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    jassert (source.pixelFormat == juce::Image::ARGB);
    const Source src { source.data, source.lineStride, source.width, source.height };

    const juce::Image::BitmapData out (picture, juce::Image::BitmapData::writeOnly);
    // Source positions in 256ths of a pixel, stepped along each row; only the part of a row that
    // lands on the image is sampled, the rest stays clear.
    const auto toImage = toScreen.inverted();
    const auto stepX = (std::int64_t) (toImage.mat00 * (float) (subPixels * subPixels));
    const auto stepY = (std::int64_t) (toImage.mat10 * (float) (subPixels * subPixels));
    for (int row = 0; row < area.getHeight(); ++row)
    {
        auto* line = reinterpret_cast<std::uint32_t*> (out.getLinePointer (row));
        auto u = (float) area.getX() + 0.5f, v = (float) (area.getY() + row) + 0.5f;
        toImage.transformPoint (u, v);
        const auto span = spanOnImage (u, v, toImage.mat00, toImage.mat10, src, area.getWidth());
        std::fill (line, line + area.getWidth(), 0u);
        auto hiX = (std::int64_t) (u * (float) (subPixels * subPixels)) - halfPixel * subPixels + stepX * span.first;
        auto hiY = (std::int64_t) (v * (float) (subPixels * subPixels)) - halfPixel * subPixels + stepY * span.first;
        for (int column = span.first; column < span.second; ++column)
        {
            line[column] = sampleBilinear (src, (int) (hiX >> 8), (int) (hiY >> 8));
            hiX += stepX;
            hiY += stepY;
        }
    }
}

void drawScreenPicture (juce::Graphics& g, const juce::Image& picture, juce::Point<int> origin, float opacity)
{
    // Scaled back by the screen's scale: the renderer sees a whole-pixel copy.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    g.drawImageTransformed (picture, juce::AffineTransform::translation ((float) origin.x, (float) origin.y)
                                         .scaled (1.0f / scale));
    g.setOpacity (1.0f);
}

void drawImageSampled (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement, float opacity)
{
    opacity = juce::jlimit (0.0f, 1.0f, opacity);
    if (! image.isValid() || opacity <= 0.0f || placement.isSingularity())
        return;

    // Everything from here on is in the screen's pixels, relative to the component's origin.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto toScreen = placement.scaled (scale);
    const auto clip = (g.getClipBounds().toFloat() * scale).getSmallestIntegerContainer();
    const auto area = sampledArea (image, toScreen).getIntersection (clip);
    if (area.isEmpty())
        return;

    if (image.getFormat() != juce::Image::ARGB)
    {
        g.setOpacity (opacity);
        g.drawImageTransformed (image, placement);
        g.setOpacity (1.0f);
        return;
    }

    juce::Image picture (juce::Image::ARGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
    sampleImageInto (picture, image, toScreen, area);
    drawScreenPicture (g, picture, area.getPosition(), opacity);
}
