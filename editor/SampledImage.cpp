#include "editor/SampledImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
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
    // The pixel and its right-hand neighbour in the low 64 bits of a register.
    __m128i pairAt (int x, int y) const noexcept
    {
        return _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (pixels + (ptrdiff_t) y * lineStride + (ptrdiff_t) x * 4));
    }
};

// The four source pixels around a sample position, each pair of horizontal neighbours in the low
// 64 bits of a register: (x, y) and (x + 1, y) above, (x, y + 1) and (x + 1, y + 1) below.
struct Neighbours
{
    __m128i above, below;
};

inline Neighbours neighboursAt (const Source& src, int x, int y) noexcept
{
    if (x >= 0 && y >= 0 && x + 1 < src.width && y + 1 < src.height)
        return { src.pairAt (x, y), src.pairAt (x, y + 1) };
    // Along the image's edge, neighbours outside it count as transparent.
    return { _mm_set_epi32 (0, 0, (int) src.atOrClear (x + 1, y), (int) src.atOrClear (x, y)),
             _mm_set_epi32 (0, 0, (int) src.atOrClear (x + 1, y + 1), (int) src.atOrClear (x, y + 1)) };
}

// The renderer's bilinear weighting, (sum of weight x pixel + 32768) >> 16 with weights
// (256 - fx or fx) x (256 - fy or fy), done in two exact steps: across in 16-bit lanes (at most
// 255 x 256), then down in floats, whose 24-bit mantissa holds every sum (below 2^24) exactly.
inline std::uint32_t blend (Neighbours n, int fx, int fy) noexcept
{
    const auto zero = _mm_setzero_si128();
    const auto across = _mm_set_epi16 ((short) fx, (short) fx, (short) fx, (short) fx, (short) (subPixels - fx),
                                       (short) (subPixels - fx), (short) (subPixels - fx), (short) (subPixels - fx));
    const auto weighAcross = [&] (__m128i pair)
    {
        const auto products = _mm_mullo_epi16 (_mm_unpacklo_epi8 (pair, zero), across);
        return _mm_cvtepi32_ps (_mm_unpacklo_epi16 (_mm_add_epi16 (products, _mm_srli_si128 (products, 8)), zero));
    };
    const auto sum = _mm_add_ps (_mm_add_ps (_mm_mul_ps (weighAcross (n.above), _mm_set1_ps ((float) (subPixels - fy))),
                                             _mm_mul_ps (weighAcross (n.below), _mm_set1_ps ((float) fy))),
                                 _mm_set1_ps (32768.0f));
    const auto channels = _mm_cvttps_epi32 (_mm_mul_ps (sum, _mm_set1_ps (1.0f / 65536.0f)));
    const auto bytes = _mm_packus_epi16 (_mm_packs_epi32 (channels, channels), zero);
    return (std::uint32_t) _mm_cvtsi128_si32 (bytes);
}

// One destination pixel from the four source pixels around (hiX, hiY), weighted in 256ths and
// rounded as the renderer's bilinear fill does; neighbours outside the image count as transparent.
inline std::uint32_t sampleBilinear (const Source& src, int hiX, int hiY) noexcept
{
    const auto around = neighboursAt (src, hiX >> 8, hiY >> 8);
    // The clear corners of round sprites cost only this test.
    const auto zero = _mm_setzero_si128();
    if (_mm_movemask_epi8 (_mm_cmpeq_epi32 (_mm_or_si128 (around.above, around.below), zero)) == 0xffff)
        return 0;
    return blend (around, hiX & (subPixels - 1), hiY & (subPixels - 1));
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
