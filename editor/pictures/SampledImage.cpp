#include "editor/pictures/SampledImage.h"

#include "editor/pictures/BilinearLanes.h"
#include "editor/pictures/SampledImageAvx2.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <utility>
#include <vector>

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
    // Beyond the edges, the edge pixels repeated, as the renderer takes them.
    std::uint32_t atOrEdge (int x, int y) const noexcept
    {
        return at (std::clamp (x, 0, width - 1), std::clamp (y, 0, height - 1));
    }
    // The pixel and its right-hand neighbour in the low 64 bits of a register.
    __m128i pairAt (int x, int y) const noexcept
    {
        return _mm_loadl_epi64 (
            reinterpret_cast<const __m128i*> (pixels + (ptrdiff_t) y * lineStride + (ptrdiff_t) x * 4));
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
    // Along the image's edge, neighbours outside it repeat the edge; the outline's coverage fades
    // them out afterwards.
    return { _mm_set_epi32 (0, 0, (int) src.atOrEdge (x + 1, y), (int) src.atOrEdge (x, y)),
             _mm_set_epi32 (0, 0, (int) src.atOrEdge (x + 1, y + 1), (int) src.atOrEdge (x, y + 1)) };
}

inline bool allClear (Neighbours first, Neighbours second) noexcept
{
    const auto all = _mm_or_si128 (_mm_or_si128 (first.above, first.below), _mm_or_si128 (second.above, second.below));
    return _mm_movemask_epi8 (_mm_cmpeq_epi32 (all, _mm_setzero_si128())) == 0xffff;
}

// Two samples' sub-pixel weights in 16-bit lanes, the first sample's in the low four lanes and the
// second's in the high four, from positions in 65536ths of a pixel laid out (x1, y1, x2, y2).
struct Weights
{
    __m128i x, y;
};

inline Weights weightsAt (__m128i positions) noexcept
{
    // (fx1, fy1, fx2, fy2) in the low words of the 32-bit lanes.
    const auto fractions = subPixelWeights (positions);
    return { _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (fractions, 0x00), 0x00),
             _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (fractions, 0xaa), 0xaa) };
}

// Two samples weighed at once, the first sample's channels in the low four 16-bit lanes and the
// second's in the high four. Returns both pixels in the low 64 bits.
inline __m128i blendTwo (Neighbours first, Neighbours second, Weights w) noexcept
{
    const auto zero = _mm_setzero_si128();
    // Each neighbour of both samples: the first sample's (left, then right), then the second's.
    const auto above = _mm_unpacklo_epi32 (first.above, second.above);
    const auto below = _mm_unpacklo_epi32 (first.below, second.below);
    const auto channels = bilinearChannels (_mm_unpacklo_epi8 (above, zero), _mm_unpackhi_epi8 (above, zero),
                                            _mm_unpacklo_epi8 (below, zero), _mm_unpackhi_epi8 (below, zero), w.x, w.y);
    return _mm_packus_epi16 (channels, channels);
}

// Samples a row's columns [first, last) into line, two at a time. hiX and hiY are the first
// column's source position in 65536ths of a pixel, stepped by (stepX, stepY) per column; each
// sample is weighted from the four source pixels around it, neighbours outside the image repeating
// its edge.
void sampleColumns (std::uint32_t* line, const Source& src, int first, int last, std::int64_t hiX, std::int64_t hiY,
                    std::int64_t stepX, std::int64_t stepY) noexcept
{
    // The same positions in 32-bit lanes, for the weights; a row's positions lie within a pixel
    // of the image, far inside the lanes' range.
    auto positions = _mm_set_epi32 ((int) (hiY + stepY), (int) (hiX + stepX), (int) hiY, (int) hiX);
    const auto twoSteps = _mm_set_epi32 ((int) (2 * stepY), (int) (2 * stepX), (int) (2 * stepY), (int) (2 * stepX));
    for (int column = first; column < last; column += 2)
    {
        const auto one = neighboursAt (src, (int) (hiX >> 16), (int) (hiY >> 16));
        const auto two = neighboursAt (src, (int) ((hiX + stepX) >> 16), (int) ((hiY + stepY) >> 16));
        // The clear corners of round sprites cost only this test.
        const auto pixels = allClear (one, two) ? _mm_setzero_si128() : blendTwo (one, two, weightsAt (positions));
        if (column + 1 < last)
            _mm_storel_epi64 (reinterpret_cast<__m128i*> (line + column), pixels);
        else
            line[column] = (std::uint32_t) _mm_cvtsi128_si32 (pixels);
        hiX += 2 * stepX;
        hiY += 2 * stepY;
        positions = _mm_add_epi32 (positions, twoSteps);
    }
}

// The columns k in [first, last) whose position start + (k - first) x step lies in [0, limit).
std::pair<int, int> columnsWithin (std::int64_t start, std::int64_t step, std::int64_t limit, int first, int last)
{
    if (step == 0)
        return start >= 0 && start < limit ? std::pair { first, last } : std::pair { first, first };
    std::int64_t from = 0, to = 0;
    if (step > 0)
    {
        // The first k at which the position reaches 0, and the first at which it reaches limit.
        from = start >= 0 ? 0 : (-start + step - 1) / step;
        to = start >= limit ? 0 : (limit - start + step - 1) / step;
    }
    else
    {
        // Falling: the first k below limit, and the first below 0.
        from = start < limit ? 0 : (start - limit) / -step + 1;
        to = start < 0 ? 0 : start / -step + 1;
    }
    const auto column = [first, last] (std::int64_t k)
    { return (int) std::clamp<std::int64_t> (first + k, first, last); };
    return { column (from), std::max (column (from), column (to)) };
}

bool processorHasAvx2() noexcept
{
    // The builtin also checks that the system saves the wide registers.
    static const bool hasAvx2 = __builtin_cpu_supports ("avx2");
    return hasAvx2;
}

// Samples a row's columns [first, last) into line. Where the processor has AVX2, the stretch whose
// samples have all four neighbours inside the image goes four at a time; the rest, and every
// column elsewhere, two at a time. Each sample comes out the same either way.
void sampleRow (std::uint32_t* line, const Source& src, int first, int last, std::int64_t hiX, std::int64_t hiY,
                std::int64_t stepX, std::int64_t stepY) noexcept
{
    if (! processorHasAvx2())
    {
        sampleColumns (line, src, first, last, hiX, hiY, stepX, stepY);
        return;
    }
    const auto alongX = columnsWithin (hiX, stepX, (std::int64_t) (src.width - 1) << 16, first, last);
    const auto alongY = columnsWithin (hiY, stepY, (std::int64_t) (src.height - 1) << 16, first, last);
    const int insideFirst = std::max (alongX.first, alongY.first);
    const int insideLast = std::max (insideFirst, std::min (alongX.second, alongY.second));
    const auto positionAt = [&] (int column, std::int64_t start, std::int64_t step)
    { return start + step * (column - first); };

    sampleColumns (line, src, first, insideFirst, hiX, hiY, stepX, stepY);
    const int sampled = sampleInsideAvx2 (line, src.pixels, src.lineStride, insideFirst, insideLast,
                                          positionAt (insideFirst, hiX, stepX), positionAt (insideFirst, hiY, stepY),
                                          stepX, stepY);
    sampleColumns (line, src, sampled, last, positionAt (sampled, hiX, stepX), positionAt (sampled, hiY, stepY), stepX,
                   stepY);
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
inline std::uint32_t atLevel (std::uint32_t p, std::uint32_t level) noexcept
{
    return (((p & 0x00ff00ffu) * level >> 8) & 0x00ff00ffu) | (((p >> 8) & 0x00ff00ffu) * level & 0xff00ff00u);
}

// The picture's pixels (the area's, in screen pixels) through the coverage of the image's outline:
// partly covered pixels take their level, and each row remembers the span the outline covers.
struct OutlineCoverage
{
    const juce::Image::BitmapData& out;
    juce::Point<int> origin;
    std::vector<std::pair<int, int>>& spans;   // per row, the covered columns [first, last)
    std::uint32_t* line = nullptr;
    std::pair<int, int>* span = nullptr;

    void setEdgeTableYPos (int y) noexcept
    {
        line = reinterpret_cast<std::uint32_t*> (out.getLinePointer (y - origin.y)) - origin.x;
        span = &spans[(size_t) (y - origin.y)];
    }
    void cover (int x, int count) const noexcept
    {
        *span = span->first < span->second ? std::pair { std::min (span->first, x), std::max (span->second, x + count) }
                                           : std::pair { x, x + count };
    }
    void handleEdgeTablePixel (int x, int level) const noexcept
    {
        line[x] = atLevel (line[x], (std::uint32_t) level);
        cover (x, 1);
    }
    void handleEdgeTablePixelFull (int x) const noexcept { cover (x, 1); }
    void handleEdgeTableLine (int x, int count, int level) const noexcept
    {
        if (level < 255)
            for (int i = x; i < x + count; ++i)
                line[i] = atLevel (line[i], (std::uint32_t) level);
        cover (x, count);
    }
    void handleEdgeTableLineFull (int x, int count) const noexcept { cover (x, count); }
};

// The renderer fills a turned or stretched image only inside its outline, through the outline's
// coverage: the samples, taken with the edge pixels repeated, take that coverage here, as the
// renderer's blend at a level takes it, and are cleared outside it. (The outline is convex: a
// row's covered columns are one span.)
void coverWithOutline (const juce::Image::BitmapData& out, const juce::Image& image,
                       const juce::AffineTransform& toScreen, juce::Rectangle<int> area)
{
    thread_local std::vector<std::pair<int, int>> spans;
    spans.assign ((size_t) area.getHeight(), { 0, 0 });
    juce::Path outline;
    outline.addRectangle (image.getBounds().toFloat());
    const juce::EdgeTable coverage (area, outline, toScreen);
    OutlineCoverage filler { out, area.getPosition(), spans };
    coverage.iterate (filler);

    for (int row = 0; row < area.getHeight(); ++row)
    {
        auto* line = reinterpret_cast<std::uint32_t*> (out.getLinePointer (row));
        const auto [first, last] = spans[(size_t) row];
        const int from = std::clamp (first - area.getX(), 0, area.getWidth());
        const int to = std::clamp (last - area.getX(), from, area.getWidth());
        std::fill (line, line + from, 0u);
        std::fill (line + to, line + area.getWidth(), 0u);
    }
}
}   // namespace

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
        const auto hiX = (std::int64_t) (u * (float) (subPixels * subPixels)) - halfPixel * subPixels
            + stepX * span.first;
        const auto hiY = (std::int64_t) (v * (float) (subPixels * subPixels)) - halfPixel * subPixels
            + stepY * span.first;
        sampleRow (line, src, span.first, span.second, hiX, hiY, stepX, stepY);
    }
    coverWithOutline (out, image, toScreen, area);
}

void samplePicture (juce::Image& picture, const juce::Image& image, const juce::AffineTransform& toScreen,
                    juce::Rectangle<int> area)
{
    const int width = std::max (1, area.getWidth()), height = std::max (1, area.getHeight());
    if (picture.getWidth() != width || picture.getHeight() != height)
        picture = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    sampleImageInto (picture, image, toScreen, area);
}

void drawScreenPicture (juce::Graphics& g, const juce::Image& picture, juce::Point<int> origin, float opacity)
{
    // Scaled back by the screen's scale, so that the renderer sees a whole-pixel copy. Nudged by a
    // 64th of a pixel: the renderer copies whole pixels when the offset lies less than 32/256 of a
    // pixel past one (it truncates to 256ths, then rounds), and an origin taken through a display
    // scale that is not a power of two and back can come back a hair short of the whole pixel
    // (at 1.1, 1.3 and 1.4 for most origins).
    constexpr float nudge = 1.0f / 64.0f;
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    g.drawImageTransformed (picture,
                            juce::AffineTransform::translation ((float) origin.x + nudge, (float) origin.y + nudge)
                                .scaled (1.0f / scale));
    g.setOpacity (1.0f);
}

void drawPictureOver (juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area)
{
    const auto clip = g.getClipBounds().getIntersection (area);
    if (! picture.isValid() || clip.isEmpty())
        return;

    // The picture's pixels under the clip, with a margin for the scale's rounding, copied where the
    // whole picture's copy would put them.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto corner = area.getPosition().toFloat() * scale;
    const auto under = ((clip.toFloat() * scale) - corner)
                           .getSmallestIntegerContainer()
                           .expanded (2)
                           .getIntersection (picture.getBounds());
    drawScreenPicture (g, picture.getClippedImage (under), corner.roundToInt() + under.getPosition(), 1.0f);
}

void drawImageSampled (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement,
                       float opacity)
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
