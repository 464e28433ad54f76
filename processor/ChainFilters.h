#pragma once

#include "processor/FilterDesign.h"

#include <array>

// A second-order section in transposed direct form II with its coefficients and state in plain
// floats: the same arithmetic as the framework filter's processSample, in the same order, so that
// a tight loop over a block keeps everything in registers.
struct FlatBiquad
{
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;

    // The framework filter's coefficients, with a cleared state.
    static FlatBiquad of (const BiquadFilter& filter) noexcept;

    float process (float in) noexcept
    {
        const float out = b0 * in + s1;
        s1 = b1 * in - a1 * out + s2;
        s2 = b2 * in - a2 * out;
        return out;
    }
};

// The sections' second-order filters, one per channel for two channels, run at the oversampled
// rate. The framework filters serve the exact scalar path (the reference); the wide path runs the
// flat copies, which have the same coefficients and their own state. A chain runs one path or the
// other, so the two states never need to agree.
struct ChainFilters
{
    static constexpr FilterDesign bodyBandPassDesign { FilterDesign::Shape::bandPass, 410.0f, 1.35f };
    static constexpr FilterDesign sheenHighPassDesign { FilterDesign::Shape::highPass, 5200.0f, 0.70710678f };
    static constexpr FilterDesign sheenBandPassDesign { FilterDesign::Shape::bandPass, 3300.0f, 0.85f };

    std::array<BiquadFilter, 2> bodyBandPass;
    std::array<BiquadFilter, 2> sheenHighPass;
    std::array<BiquadFilter, 2> sheenBandPass;

    std::array<FlatBiquad, 2> flatBodyBandPass;
    std::array<FlatBiquad, 2> flatSheenHighPass;
    std::array<FlatBiquad, 2> flatSheenBandPass;

    // Designs every filter at the oversampled rate and clears its state.
    void design (double fs4);
};
