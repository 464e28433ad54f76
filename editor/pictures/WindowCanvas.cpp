#include "editor/pictures/WindowCanvas.h"

#include "editor/pictures/SampledImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>

namespace
{
// The renderer's premultiplied pixel arithmetic on 0xAARRGGBB words: red and blue ("even"), alpha
// and green ("odd") in two 16-bit halves each.
inline std::uint32_t evenBytes (std::uint32_t p) noexcept
{
    return p & 0x00ff00ffu;
}
inline std::uint32_t oddBytes (std::uint32_t p) noexcept
{
    return (p >> 8) & 0x00ff00ffu;
}
inline std::uint32_t highBytes (std::uint32_t x) noexcept
{
    return (x >> 8) & 0x00ff00ffu;
}
inline std::uint32_t clamped (std::uint32_t x) noexcept
{
    return (x | (0x01000100u - highBytes (x))) & 0x00ff00ffu;
}

inline void blendChannelsOver (std::uint32_t& dest, std::uint32_t rb, std::uint32_t ag) noexcept
{
    const auto alpha = 0x100u - (ag >> 16);
    rb += highBytes (evenBytes (dest) * alpha);
    ag += highBytes (oddBytes (dest) * alpha);
    dest = clamped (rb) | (clamped (ag) << 8);
}

inline void blendOver (std::uint32_t& dest, std::uint32_t src) noexcept
{
    blendChannelsOver (dest, evenBytes (src), oddBytes (src));
}

inline void blendOver (std::uint32_t& dest, std::uint32_t src, std::uint32_t extraAlpha) noexcept
{
    blendChannelsOver (dest, highBytes (extraAlpha * evenBytes (src)), highBytes (extraAlpha * oddBytes (src)));
}

inline std::uint32_t multipliedAlpha (std::uint32_t p, int level) noexcept
{
    const auto m = (std::uint32_t) level + 1;
    return ((m * oddBytes (p)) & 0xff00ff00u) | (((m * evenBytes (p)) >> 8) & 0x00ff00ffu);
}

// Two pixels blended at once in 16-bit lanes, as blendOver blends one: the destination's channels
// times 256 minus the source's alpha, shifted down, plus the source's, saturated.
inline __m128i blendTwo (__m128i dest, __m128i src) noexcept
{
    const auto zero = _mm_setzero_si128();
    const auto s = _mm_unpacklo_epi8 (src, zero);
    const auto alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (s, 0xff), 0xff);
    const auto d = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (dest, zero),
                                                    _mm_sub_epi16 (_mm_set1_epi16 (256), alpha)),
                                   8);
    return _mm_packus_epi16 (_mm_add_epi16 (s, d), zero);
}

// Two pixels' channels times an extra alpha of at most 256, shifted down: the renderer's way of
// taking a picture at an opacity or through a coverage level.
inline __m128i scaledTwo (__m128i src, __m128i extraAlpha) noexcept
{
    const auto zero = _mm_setzero_si128();
    return _mm_packus_epi16 (_mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (src, zero), extraAlpha), 8), zero);
}

// A run of a picture's pixels blended over the canvas's, at an extra alpha (256: none), four at a
// time.
void blendRow (std::uint32_t* dest, const std::uint32_t* src, int width, std::uint32_t extraAlpha) noexcept
{
    const bool whole = extraAlpha >= 256;
    const auto extra = _mm_set1_epi16 ((short) extraAlpha);
    int i = 0;
    for (; i + 4 <= width; i += 4)
    {
        auto in = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (src + i));
        auto low = in, high = _mm_srli_si128 (in, 8);
        if (! whole)
        {
            low = scaledTwo (low, extra);
            high = scaledTwo (high, extra);
        }
        auto* out = reinterpret_cast<__m128i*> (dest + i);
        const auto d = _mm_loadu_si128 (out);
        _mm_storeu_si128 (out, _mm_unpacklo_epi64 (blendTwo (d, low), blendTwo (_mm_srli_si128 (d, 8), high)));
    }
    for (; i < width; ++i)
        if (whole)
            blendOver (dest[i], src[i]);
        else
            blendOver (dest[i], src[i], extraAlpha);
}

// The canvas's pixels, addressed by screen pixel.
struct CanvasPixels
{
    std::uint8_t* data;
    int lineStride;
    juce::Point<int> origin;

    std::uint32_t* line (int y) const noexcept
    {
        return reinterpret_cast<std::uint32_t*> (data + (ptrdiff_t) (y - origin.y) * lineStride) - origin.x;
    }
};

// A solid colour through a shape's coverage, as the renderer's solid fill blends it.
struct SolidFill
{
    CanvasPixels canvas;
    std::uint32_t colour;
    std::uint32_t* row = nullptr;

    void setEdgeTableYPos (int y) noexcept { row = canvas.line (y); }
    void handleEdgeTablePixel (int x, int level) const noexcept { blendOver (row[x], colour, (std::uint32_t) level); }
    void handleEdgeTablePixelFull (int x) const noexcept { blendOver (row[x], colour); }
    void handleEdgeTableLine (int x, int width, int level) const noexcept
    {
        const auto p = multipliedAlpha (colour, level);
        if ((p >> 24) >= 0xff)
            std::fill (row + x, row + x + width, p);
        else
            for (int i = 0; i < width; ++i)
                blendOver (row[x + i], p);
    }
    void handleEdgeTableLineFull (int x, int width) const noexcept { handleEdgeTableLine (x, width, 255); }
};

// A radial gradient's colour at a pixel, looked up as the renderer's gradient fill does: with the
// gradient already in the screen's pixels where only a translation takes it there, otherwise
// through the inverse of the transform, in double precision.
struct RadialColours
{
    RadialColours (const juce::ColourGradient& gradient, const juce::AffineTransform& toScreen)
    {
        const auto t = toScreen.translated (-0.5f, -0.5f);
        auto g = gradient;
        transformed = ! t.isOnlyTranslation();
        if (! transformed)
        {
            g.point1.applyTransform (t);
            g.point2.applyTransform (t);
        }
        numEntries = g.createLookupTable (transformed ? t : juce::AffineTransform(), table) - 1;
        gx1 = g.point1.x;
        gy1 = g.point1.y;
        const auto diff = g.point1 - g.point2;
        maxDist = diff.x * diff.x + diff.y * diff.y;
        invScale = numEntries / std::sqrt (maxDist);
        inverse = t.inverted();
    }

    void setY (int y) noexcept
    {
        if (transformed)
        {
            const auto floatY = (float) y;
            lineX = inverse.mat01 * floatY + inverse.mat02 - gx1;
            lineY = inverse.mat11 * floatY + inverse.mat12 - gy1;
        }
        else
        {
            dy = y - gy1;
            dy *= dy;
        }
    }

    std::uint32_t at (int px) const noexcept
    {
        double x = px, distance = 0.0;
        if (transformed)
        {
            const auto y = inverse.mat10 * x + lineY;
            x = inverse.mat00 * x + lineX;
            distance = x * x + y * y;
        }
        else
        {
            x -= gx1;
            distance = x * x + dy;
        }
        if (distance >= maxDist)
            return table[numEntries].getNativeARGB();
        return table[std::min (numEntries, juce::roundToInt (std::sqrt (distance) * invScale))].getNativeARGB();
    }

    // A fully covered span, four pixels at a time: the distances in single precision, which
    // moves an entry by one only where a distance lies within a rounding of the half between two
    // (a level's 256th of the centre's colour at most).
    void blendSpan (std::uint32_t* row, int x, int width) const noexcept
    {
        const auto steps = _mm_set_ps (3.0f, 2.0f, 1.0f, 0.0f);
        const auto scaleBy = _mm_set1_ps ((float) invScale);
        const auto limit = _mm_set1_ps ((float) maxDist);
        const auto last = _mm_set1_epi32 (numEntries);
        int i = x;
        for (; i + 4 <= x + width; i += 4)
        {
            const auto px = _mm_add_ps (_mm_set1_ps ((float) i), steps);
            __m128 distance;
            if (transformed)
            {
                const auto u = _mm_add_ps (_mm_mul_ps (px, _mm_set1_ps ((float) inverse.mat00)),
                                           _mm_set1_ps ((float) lineX));
                const auto v = _mm_add_ps (_mm_mul_ps (px, _mm_set1_ps ((float) inverse.mat10)),
                                           _mm_set1_ps ((float) lineY));
                distance = _mm_add_ps (_mm_mul_ps (u, u), _mm_mul_ps (v, v));
            }
            else
            {
                const auto u = _mm_sub_ps (px, _mm_set1_ps ((float) gx1));
                distance = _mm_add_ps (_mm_mul_ps (u, u), _mm_set1_ps ((float) dy));
            }
            auto index = _mm_cvtps_epi32 (_mm_mul_ps (_mm_sqrt_ps (distance), scaleBy));
            // min (index, last), and last wherever the distance reaches the edge.
            const auto beyond = _mm_or_si128 (_mm_castps_si128 (_mm_cmpge_ps (distance, limit)),
                                              _mm_cmpgt_epi32 (index, last));
            index = _mm_or_si128 (_mm_and_si128 (beyond, last), _mm_andnot_si128 (beyond, index));
            alignas (16) std::int32_t at[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (at), index);
            const auto src = _mm_set_epi32 ((int) table[at[3]].getNativeARGB(), (int) table[at[2]].getNativeARGB(),
                                            (int) table[at[1]].getNativeARGB(), (int) table[at[0]].getNativeARGB());
            auto* dest = reinterpret_cast<__m128i*> (row + i);
            const auto d = _mm_loadu_si128 (dest);
            const auto low = blendTwo (d, src);
            const auto high = blendTwo (_mm_srli_si128 (d, 8), _mm_srli_si128 (src, 8));
            _mm_storeu_si128 (dest, _mm_unpacklo_epi64 (low, high));
        }
        for (; i < x + width; ++i)
            blendOver (row[i], at (i));
    }

    juce::HeapBlock<juce::PixelARGB> table;
    int numEntries = 0;
    bool transformed = false;
    double gx1 = 0, gy1 = 0, maxDist = 0, invScale = 0, dy = 0, lineX = 0, lineY = 0;
    juce::AffineTransform inverse;
};

struct GradientFill
{
    CanvasPixels canvas;
    RadialColours& colours;
    std::uint32_t* row = nullptr;

    void setEdgeTableYPos (int y) noexcept
    {
        row = canvas.line (y);
        colours.setY (y);
    }
    void handleEdgeTablePixel (int x, int level) const noexcept
    {
        blendOver (row[x], colours.at (x), (std::uint32_t) level);
    }
    void handleEdgeTablePixelFull (int x) const noexcept { blendOver (row[x], colours.at (x)); }
    void handleEdgeTableLine (int x, int width, int level) const noexcept
    {
        if (level >= 0xff)
        {
            colours.blendSpan (row, x, width);
            return;
        }
        for (int i = x; i < x + width; ++i)
            blendOver (row[i], colours.at (i), (std::uint32_t) level);
    }
    void handleEdgeTableLineFull (int x, int width) const noexcept { handleEdgeTableLine (x, width, 255); }
};

// A picture through a shape's coverage at an opacity, as the renderer's image fill blends it
// inside a clip: a partly covered pixel at the coverage times the opacity, a whole run at the
// opacity alone.
struct PictureFill
{
    CanvasPixels canvas;
    const juce::Image::BitmapData& picture;
    juce::Point<int> origin;        // the picture's top-left, screen pixels
    std::uint32_t extraAlpha = 0;   // the opacity's alpha plus one
    std::uint32_t* row = nullptr;
    const std::uint32_t* source = nullptr;

    void setEdgeTableYPos (int y) noexcept
    {
        row = canvas.line (y);
        source = reinterpret_cast<const std::uint32_t*> (picture.getLinePointer (y - origin.y)) - origin.x;
    }
    void handleEdgeTablePixel (int x, int level) const noexcept
    {
        blendOver (row[x], source[x], ((std::uint32_t) level * extraAlpha) >> 8);
    }
    void handleEdgeTablePixelFull (int x) const noexcept { blendOver (row[x], source[x], extraAlpha); }
    void handleEdgeTableLine (int x, int width, int level) const noexcept
    {
        const auto alpha = ((std::uint32_t) level * extraAlpha) >> 8;
        blendRow (row + x, source + x, width, alpha < 0xfe ? alpha : 256);
    }
    void handleEdgeTableLineFull (int x, int width) const noexcept
    {
        blendRow (row + x, source + x, width, extraAlpha < 0xfe ? extraAlpha : 256);
    }
};

// An opaque (RGB) picture's pixels over a part (screen pixels) into the canvas, whose top-left is
// at origin, with full alpha.
void copyPicture (const juce::Image::BitmapData& canvas, const juce::Image& picture, juce::Rectangle<int> part,
                  juce::Point<int> origin)
{
    const juce::Image::BitmapData in (picture, part.getX(), part.getY(), part.getWidth(), part.getHeight());
    for (int y = 0; y < part.getHeight(); ++y)
    {
        auto* out = reinterpret_cast<std::uint32_t*> (
            canvas.getPixelPointer (part.getX() - origin.x, part.getY() - origin.y + y));
        const auto* line = in.getLinePointer (y);
        // Three bytes a pixel, blue first, as the renderer keeps them.
        for (int x = 0; x < part.getWidth(); ++x, line += 3)
            out[x] = 0xff000000u | ((std::uint32_t) line[2] << 16) | ((std::uint32_t) line[1] << 8) | line[0];
    }
}

}   // namespace

bool WindowCanvas::begin (juce::Graphics& g, juce::Rectangle<int> window, const juce::Image& under)
{
    scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    screen = juce::AffineTransform::scale (scale);
    const auto clip = (g.getClipBounds().toFloat() * scale).getSmallestIntegerContainer();
    area = (window.toFloat() * scale).getSmallestIntegerContainer().getIntersection (clip);
    if (area.isEmpty() || under.getFormat() != juce::Image::RGB || ! under.getBounds().contains (area))
    {
        jassert (area.isEmpty());   // the panel hands the picture of its whole area at this scale
        return false;
    }
    composing = true;
    underneath = &under;
    drawn = {};

    if (pixels.getWidth() < area.getWidth() || pixels.getHeight() < area.getHeight())
        pixels = juce::Image (juce::Image::ARGB, std::max (area.getWidth(), pixels.getWidth()),
                              std::max (area.getHeight(), pixels.getHeight()), false, juce::SoftwareImageType());
    return true;
}

// The picture under the window is copied in only where a layer first reaches: the rest is never
// handed on.
void WindowCanvas::takeUnder (juce::Rectangle<int> reach)
{
    const auto grown = drawn.getUnion (reach);
    if (grown == drawn)
        return;
    juce::RectangleList<int> fresh (grown);
    fresh.subtract (drawn);
    const juce::Image::BitmapData out (pixels, juce::Image::BitmapData::readWrite);
    for (const auto& part : fresh)
        copyPicture (out, *underneath, part, area.getPosition());
    drawn = grown;
}

// Only what the layers reached: the rest of the screen holds the same pixels already.
void WindowCanvas::finish (juce::Graphics& g)
{
    if (! drawn.isEmpty())
        drawScreenPicture (g, pixels.getClippedImage (drawn - area.getPosition()), drawn.getPosition(), 1.0f);
    drawn = {};
    composing = false;
    underneath = nullptr;
}

void WindowCanvas::blend (const juce::Image& picture, juce::Point<int> origin, float opacity, const juce::Path* within)
{
    const auto alpha = (std::uint32_t) juce::roundToInt (255.0f * juce::jlimit (0.0f, 1.0f, opacity));
    auto reach =
        juce::Rectangle<int> (origin.x, origin.y, picture.getWidth(), picture.getHeight()).getIntersection (area);
    if (within != nullptr)
        reach = reach.getIntersection (reachOf (*within));
    if (reach.isEmpty() || alpha == 0 || picture.getFormat() != juce::Image::ARGB)
        return;
    takeUnder (reach);

    const juce::Image::BitmapData out (pixels, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData in (picture, juce::Image::BitmapData::readOnly);
    PictureFill filler { { out.data, out.lineStride, area.getPosition() }, in, origin, alpha + 1 };
    if (within != nullptr)
    {
        const juce::EdgeTable coverage (reach, *within, screen);
        coverage.iterate (filler);
        return;
    }
    for (int y = reach.getY(); y < reach.getBottom(); ++y)
    {
        filler.setEdgeTableYPos (y);
        filler.handleEdgeTableLineFull (reach.getX(), reach.getWidth());
    }
}

// The screen pixels a shape can touch: its coverage table need hold only those rows.
juce::Rectangle<int> WindowCanvas::reachOf (const juce::Path& shape) const
{
    return shape.getBoundsTransformed (screen).getSmallestIntegerContainer().expanded (1).getIntersection (area);
}

void WindowCanvas::fill (const juce::Path& shape, juce::Colour colour)
{
    const auto reach = reachOf (shape);
    if (reach.isEmpty() || colour.isTransparent())
        return;
    takeUnder (reach);
    const juce::EdgeTable coverage (reach, shape, screen);
    const juce::Image::BitmapData out (pixels, juce::Image::BitmapData::readWrite);
    SolidFill filler { { out.data, out.lineStride, area.getPosition() }, colour.getPixelARGB().getNativeARGB() };
    coverage.iterate (filler);
}

void WindowCanvas::fill (const juce::Path& shape, const juce::ColourGradient& gradient)
{
    const auto reach = reachOf (shape);
    if (reach.isEmpty())
        return;
    takeUnder (reach);
    const juce::EdgeTable coverage (reach, shape, screen);
    const juce::Image::BitmapData out (pixels, juce::Image::BitmapData::readWrite);
    RadialColours colours (gradient, screen);
    GradientFill filler { { out.data, out.lineStride, area.getPosition() }, colours };
    coverage.iterate (filler);
}

std::size_t WindowCanvas::memoryBytes() const noexcept
{
    return pictureBytes (pixels);
}
