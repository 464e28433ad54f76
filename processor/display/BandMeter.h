#pragma once

#include <cstddef>

// The display's band filters for both channels, run in SSE registers: flat copies of the
// coefficients of the two channels' AnalysisFilters, laid out so that one register holds the same
// filter for both channels. Each lane runs direct form I with the newest feedback product
// subtracted last, so a sample waits on one product and one difference from the one before
// (the framework's transposed form waits on four operations), and the feed-forward part takes one
// product. The results equal the framework's filters up to float rounding.
class BandMeter
{
public:
    // Sums of squares over the channels and samples of one chunk.
    struct Sums
    {
        float high = 0.0f, low = 0.0f, mid = 0.0f;
    };

    // Designs the filters at the host rate and clears their state.
    void design (double sampleRate);

    // Runs the filters over n samples (non-finite samples taken as 0). With channel1 null only
    // channel 0 is measured and channel 1's filters keep their state.
    Sums measure (const float* channel0, const float* channel1, std::size_t n) noexcept;

    struct Lanes
    {
        alignas (16) float value[4] {};
    };

    // The analysis designs' numerators are fixed by their shape: b1 = 2 b0 (low-pass) or -2 b0
    // (high-pass) and b2 = b0, or b1 = 0 and b2 = -b0 (band-pass), so b0 is the only gain.
    struct Coefficients
    {
        Lanes b0, middleSign, a1, a2;   // middleSign: the sign bit of b1
    };

    // The two previous inputs and the two previous outputs of each register of sections. The
    // second stage's inputs are the first stage's outputs, and the mid filter shares the input.
    struct History
    {
        Lanes input1, input2, firstOutput1, firstOutput2, secondOutput1, secondOutput2, midOutput1, midOutput2;
    };

private:
    // Lanes: high 1 channel 0, high 1 channel 1, low 1 channel 0, low 1 channel 1; the second
    // stage likewise with high 2 and low 2, fed from the first. The mid filter uses lanes 0 and
    // 1; its other lanes have zero coefficients and stay silent.
    Coefficients firstStage, secondStage, midBand;
    History history;
};
