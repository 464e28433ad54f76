#pragma once

#include <juce_dsp/juce_dsp.h>

// One second-order filter of the chain or the display analysis: its shape, corner or centre
// frequency and Q. Designed by the framework's bilinear factories (band-pass with unity gain at
// the centre).
struct FilterDesign
{
    enum class Shape { bandPass, highPass, lowPass };

    Shape shape;
    float frequency;
    float q;

    juce::dsp::IIR::Coefficients<float>::Ptr coefficientsAt (double rate) const;
};

using BiquadFilter = juce::dsp::IIR::Filter<float>;

// Gives the filter the design's coefficients at rate and clears its state.
void designFilter (BiquadFilter& filter, const FilterDesign& design, double rate);
