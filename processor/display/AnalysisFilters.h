#pragma once

#include "processor/dsp/DesignedFilter.h"

// One channel's band filters for the display feed, at the host rate: fourth-order Butterworth
// high and low bands (two sections each) and a mid band-pass.
struct AnalysisFilters
{
    static constexpr float butterworthQ1 = 0.5411961f;
    static constexpr float butterworthQ2 = 1.306563f;

    BiquadFilter high1, high2, low1, low2, mid;

    static FilterDesign high1Design (double fs);
    static FilterDesign high2Design (double fs);
    static constexpr FilterDesign low1Design { FilterDesign::Shape::lowPass, 180.0f, butterworthQ1 };
    static constexpr FilterDesign low2Design { FilterDesign::Shape::lowPass, 180.0f, butterworthQ2 };
    static constexpr FilterDesign midDesign { FilterDesign::Shape::bandPass, 1700.0f, 1.1f };

    // Designs the five filters at the host rate and clears their state.
    void design (double fs);
};
