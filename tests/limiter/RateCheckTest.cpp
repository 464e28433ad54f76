/*
 * Pins down the rate check: both limits are accepted, anything outside or non-finite throws, and
 * an accepted rate comes back rounded to float.
 */
#include "limiter/RateCheck.h"

#include "ExpectThrow.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace
{
const char* const rateMessage = "supported reconstruction rates: 8000..384000 Hz";

TEST (RateCheck, AcceptsBothLimits)
{
    EXPECT_EQ (checkedReconstructionRate (8000.0), 8000.0);
    EXPECT_EQ (checkedReconstructionRate (384000.0), 384000.0);
}

TEST (RateCheck, RefusesJustOutsideAndNonFinite)
{
    // The range must be tested before rounding: the double just below 8000 becomes exactly 8000 as
    // a float and would pass.
    const double refused[] = {
        std::nextafter (8000.0, 0.0),
        std::nextafter (384000.0, 1e9),
        0.0,
        -44100.0,
        std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    for (double rate : refused)
        EXPECT_TRUE (throwsExactly<std::invalid_argument> ([&] { checkedReconstructionRate (rate); }, rateMessage))
            << "rate " << rate;
}

TEST (RateCheck, ReturnsTheRateRoundedToSinglePrecision)
{
    // Floats near 44100 are 1/256 apart, so this becomes 44100.125.
    const double rate = 44100.123456789;
    EXPECT_EQ (checkedReconstructionRate (rate), static_cast<double> (static_cast<float> (rate)));
    EXPECT_NE (checkedReconstructionRate (rate), rate);
}
}   // namespace
