#pragma once

#include <functional>
#include <optional>
#include <string>

// A loudness to deliver: integrated loudness L with true peaks at or below the ceiling C.
struct LoudnessTarget
{
    double lufs = -14.0;
    double ceilingDbtp = -1.0;
};

// What one pass of the render measured of the output (before any trim).
struct PassMeasurement
{
    double integratedLufs;
    double truePeakDbtp;
};

// The gains a render applies to meet the target.
struct TargetGains
{
    double inputGainDb = 0.0;   // the mastering strip's input gain ("in")
    double trimDb = 0.0;        // after the product; never above 0 dB for the strip
    int passes = 0;             // measuring passes the choice took (the written render comes on top)
    double lufs = 0.0;          // the output's loudness with these gains
    double truePeakDbtp = 0.0;
};

// Loudness is matched within this, well inside the 0.1 LU promised.
constexpr double targetToleranceLu = 0.05;

// The mastering strip: finds the input gain, within [minGainDb, maxGainDb] and starting from
// startGainDb, for which the output meets the target once a trim after the product brings its true
// peak down to the ceiling (a trim lowers the loudness by as much, so the search includes it).
// `pass` renders the signal at an input gain and measures the output. Throws RenderError
// (parameter) for a target out of reach, naming the loudness the strip reaches at its limit.
TargetGains chooseInputGainAndTrim (const LoudnessTarget&, double minGainDb, double maxGainDb, double startGainDb,
                                    const std::function<PassMeasurement (double inputGainDb)>& pass,
                                    const std::string& productName);

// A single-section product: a gain after the product alone. Throws RenderError (parameter) when
// that gain would put the true peak above the ceiling, naming the loudness it can reach.
TargetGains chooseGainAfterProduct (const LoudnessTarget&, const PassMeasurement& unchanged,
                                    const std::string& productName);

// "-14.0 LUFS"
std::string describeLufs (double lufs);

// "+3.2 dB", "-0.4 dBTP": signed, to a tenth.
std::string describeDecibels (double value, const char* unit);
