#pragma once

// One second-order filter of the chain or the display analysis: its shape, corner or centre
// frequency and Q. Made into coefficients by the framework's bilinear factories (band-pass with
// unity gain at the centre): processor/dsp/DesignedFilter.h.
struct FilterDesign
{
    enum class Shape
    {
        bandPass,
        highPass,
        lowPass
    };

    Shape shape;
    float frequency;
    float q;
};
