/*
 * Designs each channel's framework filters, then copies their coefficients into the flat versions,
 * so both paths start from the same numbers.
 */
#include "processor/ChainFilters.h"

FlatBiquad FlatBiquad::of (const BiquadFilter& filter) noexcept
{
    // Normalised second-order coefficients as the framework stores them: b0, b1, b2, a1, a2.
    const float* c = filter.coefficients->getRawCoefficients();
    // The state members stay at their zero defaults, so assigning the result also clears a running
    // filter's memory.
    FlatBiquad flat;
    flat.b0 = c[0];
    flat.b1 = c[1];
    flat.b2 = c[2];
    flat.a1 = c[3];
    flat.a2 = c[4];
    return flat;
}

void ChainFilters::design (double fs4)
{
    for (size_t ch = 0; ch < bodyBandPass.size(); ++ch)
    {
        designFilter (bodyBandPass[ch], bodyBandPassDesign, fs4);
        designFilter (sheenHighPass[ch], sheenHighPassDesign, fs4);
        designFilter (sheenBandPass[ch], sheenBandPassDesign, fs4);

        // Must follow the design calls above, or the copies would hold the previous rate's
        // coefficients.
        flatBodyBandPass[ch] = FlatBiquad::of (bodyBandPass[ch]);
        flatSheenHighPass[ch] = FlatBiquad::of (sheenHighPass[ch]);
        flatSheenBandPass[ch] = FlatBiquad::of (sheenBandPass[ch]);
    }
}
