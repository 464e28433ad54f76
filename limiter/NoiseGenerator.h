#pragma once

#include <cstdint>

// The dither's noise source: a subtract-with-borrow generator over three lags combined with a
// linear congruential one (after Marsaglia and Zaman). Outputs lie in [-1, 1).
class NoiseGenerator
{
public:
    NoiseGenerator() noexcept { seed(); }

    void seed() noexcept
    {
        x0 = 0xCCCD4C2Eu;
        x1 = 0x19991A0Eu;
        x2 = 0xE66698DAu;
        borrow = 1u;
        s = 0x98948E2Cu;
    }

    float next() noexcept
    {
        const std::uint32_t t = x1 - x2 - borrow;
        x2 = x1;
        std::uint32_t value;
        // The borrow test is on the signed difference.
        if (static_cast<std::int32_t> (t) > 0)
        {
            value = t;
            borrow = 0u;
        }
        else
        {
            value = t - 18u;
            borrow = 1u;
        }
        x1 = x0;
        x0 = value;
        s = s * 69069u + 1013904243u;
        return static_cast<float> (static_cast<double> (static_cast<std::int32_t> (s + value)) * (1.0 / 2147483648.0));
    }

private:
    std::uint32_t x0, x1, x2, borrow, s;
};
