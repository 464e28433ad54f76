#include "limiter/RateCheck.h"

#include <cmath>
#include <stdexcept>

double checkedReconstructionRate (double rate)
{
    // Written so that NaN fails the range test as well.
    if (! std::isfinite (rate) || ! (rate >= lowestReconstructionRate && rate <= highestReconstructionRate))
        throw std::invalid_argument ("supported reconstruction rates: 8000..384000 Hz");
    return static_cast<double> (static_cast<float> (rate));
}
