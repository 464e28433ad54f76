/*
 * Maps each shape to its JUCE factory and loads the resulting coefficients into a filter,
 * replacing whatever it held.
 */
#include "processor/dsp/DesignedFilter.h"

juce::dsp::IIR::Coefficients<float>::Ptr coefficientsOf (const FilterDesign& design, double rate)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    switch (design.shape)
    {
        case FilterDesign::Shape::bandPass:
            return Coefficients::makeBandPass (rate, design.frequency, design.q);
        case FilterDesign::Shape::highPass:
            return Coefficients::makeHighPass (rate, design.frequency, design.q);
        case FilterDesign::Shape::lowPass:
            return Coefficients::makeLowPass (rate, design.frequency, design.q);
    }
    return nullptr;
}

void designFilter (BiquadFilter& filter, const FilterDesign& design, double rate)
{
    filter.coefficients = coefficientsOf (design, rate);
    // Follows the assignment because reset sizes the filter's memory from the order of its current
    // coefficients.
    filter.reset();
}
