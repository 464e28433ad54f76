/*
 * Checks the two-times up and down resampler: tap counts, factors, kernel values, output counts,
 * refusals and streaming. Most tests take a resampler already designed for a rate and kind, then
 * call process, which carries history from call to call until design runs again. The last test
 * chains an up and a down resampler and compares the result with the delayed input.
 */
#include "limiter/PolyphaseResampler.h"

#include "ExpectThrow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;
using Kind = PolyphaseResampler::Kind;

// The rate is the lower of the two for both kinds: an up resampler receives samples at it, a down
// resampler delivers them at it.
PolyphaseResampler designed (double rate, Kind kind)
{
    PolyphaseResampler r;
    r.design (rate, kind);
    return r;
}

struct TapRow
{
    double rate;
    std::uint64_t up, down;
};

TEST (PolyphaseResampler, TapCounts)
{
    // Length follows the rate the kernel runs at, which for down is twice the row's rate. At
    // 48000, 0.0013206 * 48000 + 1 = 64.4 is cut to 64; down gets 127.8, cut to 127, so it is not
    // simply double.
    const TapRow rows[] = { { 44100, 59, 117 }, { 48000, 64, 127 }, { 96000, 127, 254 } };
    for (const auto& row : rows)
    {
        EXPECT_EQ (designed (row.rate, Kind::up).tapsPerPhase(), row.up) << row.rate;
        EXPECT_EQ (designed (row.rate, Kind::down).tapsPerPhase(), row.down) << row.rate;
    }
}

TEST (PolyphaseResampler, FactorsOfUpAndDownSamplers)
{
    const auto up = designed (48000, Kind::up);
    EXPECT_EQ (up.phases(), 2u);
    EXPECT_EQ (up.inputStep(), 1u);
    const auto down = designed (48000, Kind::down);
    EXPECT_EQ (down.phases(), 1u);
    EXPECT_EQ (down.inputStep(), 2u);
}

// Each kernel against the windowed-sinc closed form, evaluated here in double.
TEST (PolyphaseResampler, KernelsMatchClosedForm)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
        for (Kind kind : { Kind::up, Kind::down })
        {
            const auto r = designed (fs, kind);
            // Taps are one received sample apart, so the down kernel is sampled at twice fs. The
            // cutoff follows fs for both kinds: 22951 Hz at 48000, below fs / 2.
            const double fk = kind == Kind::up ? fs : 2 * fs;
            const double fc = 0.48 * fs - 89.0;
            const auto n = r.tapsPerPhase();
            for (std::uint32_t p = 0; p < r.phases(); ++p)
            {
                // Phase 1 computes the output halfway between two input samples, hence the
                // half-tap shift.
                const double frac = p == 0 ? 0.0 : 0.5;
                for (std::uint64_t j = 0; j < n; ++j)
                {
                    const double t = (static_cast<double> (n / 2) + frac - static_cast<double> (j)) / fk;
                    const double arg = 2 * pi * fc * t;
                    // In phase 0 the tap j = n / 2 has t exactly 0, where the quotient would be 0
                    // / 0; its limit is 1.
                    const double sinc = arg == 0.0 ? 1.0 : std::sin (arg) / arg;
                    const double expected = std::exp (-pi * 410 * 410 * t * t) * sinc * 2 * fc / fk;
                    ASSERT_NEAR (r.kernel (p)[j], expected, 1e-7) << fs << " phase " << p << " tap " << j;
                }
            }
        }
}

TEST (PolyphaseResampler, UpSamplerGivesTwiceTheInput)
{
    auto up = designed (44100, Kind::up);
    for (std::size_t n : { 0u, 1u, 2u, 7u, 64u, 513u })
    {
        // The spare element keeps out non-empty when n is 0, while the capacity passed stays
        // exactly 2 * n.
        std::vector<float> in (n, 0.25f), out (2 * n + 1);
        EXPECT_EQ (up.process (in.data(), n, out.data(), 2 * n), 2 * n) << n;
    }
}

TEST (PolyphaseResampler, DownSamplerGivesHalfTheInput)
{
    auto down = designed (44100, Kind::down);
    for (std::size_t n : { 2u, 8u, 64u, 514u })
    {
        std::vector<float> in (n, 0.25f), out (n);
        EXPECT_EQ (down.process (in.data(), n, out.data(), n / 2), n / 2) << n;
    }
    // An odd count gives the rounded-up half.
    std::vector<float> in (7, 0.25f), out (4);
    EXPECT_EQ (down.process (in.data(), 7, out.data(), 4), 4u);
}

TEST (PolyphaseResampler, CapacityOneShortIsRefused)
{
    auto up = designed (48000, Kind::up);
    auto down = designed (48000, Kind::down);
    std::vector<float> in (64, 0.5f), out (128, 7.0f);
    EXPECT_TRUE (throwsExactly<std::length_error> ([&] { up.process (in.data(), 64, out.data(), 127); },
                                                   "resampler output capacity"));
    EXPECT_TRUE (throwsExactly<std::length_error> ([&] { down.process (in.data(), 64, out.data(), 31); },
                                                   "resampler output capacity"));
    // 63 inputs need 32 outputs, since the half is rounded up, so 31 is one short here too.
    EXPECT_TRUE (throwsExactly<std::length_error> ([&] { down.process (in.data(), 63, out.data(), 31); },
                                                   "resampler output capacity"));
    // The 7s must all survive: a refusal has to come before the first sample is written.
    EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float v) { return v == 7.0f; }));
}

TEST (PolyphaseResampler, UnpreparedIsRefusedBeforeCapacity)
{
    PolyphaseResampler r;
    EXPECT_EQ (r.tapsPerPhase(), 0u);
    float in[4] = {}, out[8] = {};
    // Capacity 0 is also too small for 4 samples, so this fixes which check comes first.
    // std::length_error derives from std::logic_error, so catching the base type alone could not
    // tell them apart.
    EXPECT_TRUE (throwsExactly<std::logic_error> ([&] { r.process (in, 4, out, 0); }, "resampler not prepared"));
    EXPECT_TRUE (throwsExactly<std::logic_error> ([&] { r.process (in, 0, out, 0); }, "resampler not prepared"));
}

TEST (PolyphaseResampler, DesignChecksTheRate)
{
    PolyphaseResampler r;
    EXPECT_NO_THROW (r.design (8000, Kind::up));
    EXPECT_NO_THROW (r.design (384000, Kind::down));
    EXPECT_EQ (r.tapsPerPhase(),
               static_cast<std::uint64_t> (std::sqrt (std::log (std::pow (10.0, 0.1)) / pi) / 205 * 768000 + 1));
    // NaN makes every ordered comparison false, so asking only whether the rate is too low or too
    // high would let it through. These calls ask for Kind::up, so a partly applied design would
    // show as 2 phases below.
    for (double rate :
         { std::nextafter (8000.0, 0.0), std::nextafter (384000.0, 1e9), std::numeric_limits<double>::quiet_NaN() })
        EXPECT_TRUE (throwsExactly<std::invalid_argument> ([&] { r.design (rate, Kind::up); },
                                                           "supported reconstruction rates: 8000..384000 Hz"));
    // A refused design leaves the last one in place.
    EXPECT_EQ (r.phases(), 1u);
    EXPECT_EQ (r.tapsPerPhase(), 1015u);
}

TEST (PolyphaseResampler, ConsecutiveCallsFormOneStream)
{
    std::vector<float> in (1000);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float> (std::sin (0.05 * static_cast<double> (i)) * 0.7);

    auto whole = designed (48000, Kind::up);
    std::vector<float> expected (2000);
    whole.process (in.data(), in.size(), expected.data(), expected.size());

    auto pieces = designed (48000, Kind::up);
    std::vector<float> actual (2000);
    std::size_t done = 0, written = 0;
    // The uneven blocks add up to 1000, and the last one, 432, finds exactly 864 outputs left. The
    // comparison below is exact, so splitting may not change even the rounding.
    for (std::size_t block : { 1u, 3u, 64u, 500u, 432u })
    {
        written += pieces.process (in.data() + done, block, actual.data() + written, actual.size() - written);
        done += block;
    }
    ASSERT_EQ (written, expected.size());
    EXPECT_EQ (actual, expected);
}

TEST (PolyphaseResampler, RedesignEmptiesTheHistory)
{
    auto up = designed (44100, Kind::up);
    std::vector<float> ones (100, 1.0f), out (200);
    up.process (ones.data(), ones.size(), out.data(), out.size());
    // Rate and kind are unchanged, yet the call may not be skipped as redundant: ones left in the
    // history would leak into the first outputs for the zeros.
    up.design (44100, Kind::up);
    std::vector<float> zeros (100, 0.0f);
    up.process (zeros.data(), zeros.size(), out.data(), out.size());
    EXPECT_TRUE (std::all_of (out.begin(), out.end(), [] (float v) { return v == 0.0f; }));
}

// Kernel delay of a resampler in the samples it receives: taps - 1 - floor(taps / 2).
std::size_t kernelDelay (const PolyphaseResampler& r)
{
    // The newest sample meets the last tap and the peak sits at floor(taps / 2): 59 taps give 59 -
    // 1 - 29 = 29, and 117 give 58.
    return static_cast<std::size_t> (r.tapsPerPhase() - 1 - r.tapsPerPhase() / 2);
}

// Up by two then down by two returns a band-limited signal, delayed by the two kernels' delays.
// The kernels are short (about 1.3 ms) sincs whose Gaussian window is only 1 dB down at the
// ends, and they are not normalised (each phase's DC gain is within 0.7% of 1), so the round
// trip has a pass-band ripple of about 0.1 dB: for a 0.8-peak signal with content up to 10 kHz
// the error stays below 0.01 (-40 dBFS); measured 0.0061 at 44.1 kHz and 0.0022 at 96 kHz.
TEST (PolyphaseResampler, RoundTripReturnsBandLimitedSignal)
{
    for (double fs : { 44100.0, 96000.0 })
    {
        auto up = designed (fs, Kind::up);
        auto down = designed (fs, Kind::down);
        // This delay counts samples at the doubled rate, so it must be even to halve into whole
        // samples at fs. 48000 would not do: its 127 taps give 63.
        ASSERT_EQ (kernelDelay (down) % 2, 0u);
        const std::size_t delay = kernelDelay (up) + kernelDelay (down) / 2;   // 58 at 44.1 kHz, 126 at 96 kHz

        const std::size_t length = 8192, block = 256;
        std::vector<float> in (length), out (length);
        const double freqs[] = { 100.0, 1000.0, 4000.0, 10000.0 };
        for (std::size_t i = 0; i < length; ++i)
        {
            double v = 0;
            for (double f : freqs)
                v += 0.2 * std::sin (2 * pi * f * static_cast<double> (i) / fs + f);
            in[i] = static_cast<float> (v);
        }

        std::vector<float> doubled (2 * block);
        for (std::size_t start = 0; start < length; start += block)
        {
            ASSERT_EQ (up.process (in.data() + start, block, doubled.data(), doubled.size()), 2 * block);
            ASSERT_EQ (down.process (doubled.data(), 2 * block, out.data() + start, block), block);
        }

        double worst = 0;
        // Skips the start, where the kernels still reach into empty history: at 96 kHz the two
        // span about 254 samples of fs, well inside the 526 skipped.
        for (std::size_t k = delay + 400; k < length; ++k)
            worst = std::max (worst, std::fabs (static_cast<double> (out[k]) - in[k - delay]));
        EXPECT_LT (worst, 1e-2) << fs;
    }
}
}   // namespace
