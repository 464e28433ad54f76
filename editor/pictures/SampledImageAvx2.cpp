// Compiled with AVX2 for this file alone. Everything but the entry is internal to the file, so no
// function compiled for AVX2 can stand in for baseline code at link time.
#include "editor/pictures/SampledImageAvx2.h"

#include "editor/pictures/BilinearLanes.h"

#include <immintrin.h>

namespace
{
// Four samples' sub-pixel weights in 16-bit lanes, in the order the neighbours are laid out: the
// first two samples' in the low 128 bits (four lanes each), the last two's in the high.
__m256i weightsOf (__m128i positions) noexcept
{
    const auto widened = _mm256_cvtepu32_epi64 (subPixelWeights (positions));
    return _mm256_shufflehi_epi16 (_mm256_shufflelo_epi16 (widened, 0x00), 0x00);
}

// Four samples weighed as the baseline sampler's blendTwo does for two, in each 128-bit half.
// above and below hold each sample's two horizontal neighbours as one 64-bit pair, samples in order.
__m256i blendFour (__m256i above, __m256i below, __m256i wx, __m256i wy) noexcept
{
    const auto zero = _mm256_setzero_si256();
    // Left neighbours of two samples, then their right neighbours, in each half.
    const auto leftsThenRights = [] (__m256i pairs) { return _mm256_shuffle_epi32 (pairs, 0xd8); };
    const auto top = leftsThenRights (above), bottom = leftsThenRights (below);
    const auto channels = bilinearChannels (_mm256_unpacklo_epi8 (top, zero), _mm256_unpackhi_epi8 (top, zero),
                                            _mm256_unpacklo_epi8 (bottom, zero), _mm256_unpackhi_epi8 (bottom, zero),
                                            wx, wy);
    const auto packed = _mm256_packus_epi16 (channels, channels);
    // Each half's two pixels sit in its low 64 bits: bring the four together.
    return _mm256_permute4x64_epi64 (packed, 0x08);
}
}   // namespace

int sampleInsideAvx2 (std::uint32_t* line, const std::uint8_t* pixels, int lineStride, int first, int last,
                      std::int64_t hiX, std::int64_t hiY, std::int64_t stepX, std::int64_t stepY) noexcept
{
    const auto* pairs = reinterpret_cast<const long long*> (pixels);
    const auto stride = _mm_set1_epi32 (lineStride / 4);
    auto positionsX = _mm_set_epi32 ((int) (hiX + 3 * stepX), (int) (hiX + 2 * stepX), (int) (hiX + stepX), (int) hiX);
    auto positionsY = _mm_set_epi32 ((int) (hiY + 3 * stepY), (int) (hiY + 2 * stepY), (int) (hiY + stepY), (int) hiY);
    const auto fourStepsX = _mm_set1_epi32 ((int) (4 * stepX)), fourStepsY = _mm_set1_epi32 ((int) (4 * stepY));

    int column = first;
    for (; column + 4 <= last; column += 4)
    {
        const auto index = _mm_add_epi32 (_mm_mullo_epi32 (_mm_srai_epi32 (positionsY, 16), stride),
                                          _mm_srai_epi32 (positionsX, 16));
        const auto above = _mm256_i32gather_epi64 (pairs, index, 4);
        const auto below = _mm256_i32gather_epi64 (pairs, _mm_add_epi32 (index, stride), 4);
        const auto four = blendFour (above, below, weightsOf (positionsX), weightsOf (positionsY));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (line + column), _mm256_castsi256_si128 (four));
        positionsX = _mm_add_epi32 (positionsX, fourStepsX);
        positionsY = _mm_add_epi32 (positionsY, fourStepsY);
    }
    return column;
}
