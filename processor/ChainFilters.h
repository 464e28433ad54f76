#pragma once

#include "processor/FilterDesign.h"

#include <array>

// The sections' second-order filters, one per channel for two channels, run at the oversampled
// rate.
struct ChainFilters
{
    static constexpr FilterDesign bodyBandPassDesign { FilterDesign::Shape::bandPass, 410.0f, 1.35f };
    static constexpr FilterDesign sheenHighPassDesign { FilterDesign::Shape::highPass, 5200.0f, 0.70710678f };
    static constexpr FilterDesign sheenBandPassDesign { FilterDesign::Shape::bandPass, 3300.0f, 0.85f };

    std::array<BiquadFilter, 2> bodyBandPass;
    std::array<BiquadFilter, 2> sheenHighPass;
    std::array<BiquadFilter, 2> sheenBandPass;

    // Designs every filter at the oversampled rate and clears its state.
    void design (double fs4);
};
