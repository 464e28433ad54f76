#pragma once

#include "processor/dsp/FilterDesign.h"

#include <juce_dsp/juce_dsp.h>

// A design made into the framework's second-order filter, for the display feed's analysis.
using BiquadFilter = juce::dsp::IIR::Filter<float>;

// The design's coefficients at rate from the framework's bilinear factories.
juce::dsp::IIR::Coefficients<float>::Ptr coefficientsOf (const FilterDesign& design, double rate);

// Gives the filter the design's coefficients at rate and clears its state.
void designFilter (BiquadFilter& filter, const FilterDesign& design, double rate);
