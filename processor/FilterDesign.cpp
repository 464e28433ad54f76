/*
 * Turns a shape, frequency and Q into framework coefficients and loads them into a running filter.
 */
#include "processor/FilterDesign.h"

juce::dsp::IIR::Coefficients<float>::Ptr FilterDesign::coefficientsAt (double rate) const
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    switch (shape)
    {
        case Shape::bandPass: return Coefficients::makeBandPass (rate, frequency, q);
        case Shape::highPass: return Coefficients::makeHighPass (rate, frequency, q);
        case Shape::lowPass:  return Coefficients::makeLowPass (rate, frequency, q);
    }
    return nullptr;
}

void designFilter (BiquadFilter& filter, const FilterDesign& design, double rate)
{
    filter.coefficients = design.coefficientsAt (rate);
    // Clearing comes after the swap, so no history gathered under the old coefficients rings on.
    filter.reset();
}
