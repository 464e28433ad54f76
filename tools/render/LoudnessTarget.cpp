#include "tools/render/LoudnessTarget.h"

#include "tools/render/RenderError.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Enough for a secant search that the bracket keeps safe: a limiter bends the curve, rarely more.
constexpr int maxPasses = 16;

// The least loudness per decibel of input gain the search extrapolates with, so a flat stretch
// cannot send it to the end of the range in one step.
constexpr double minimumSlope = 0.1;

void refuseSilence (const PassMeasurement& measured)
{
    if (! std::isfinite (measured.integratedLufs))
        throw RenderError (ExitCode::parameter, "the output is silent: there is no loudness to bring to a target");
}

// What the target asks of one input gain: the trim that keeps the true peak at the ceiling, and how
// far the trimmed loudness is from the target.
struct Trial
{
    double gainDb;
    PassMeasurement measured;
    double trimDb;
    double errorLu;
};

Trial trialAt (double gainDb, const PassMeasurement& measured, const LoudnessTarget& target)
{
    refuseSilence (measured);
    const auto trim = std::min (0.0, target.ceilingDbtp - measured.truePeakDbtp);
    return { gainDb, measured, trim, measured.integratedLufs + trim - target.lufs };
}

[[noreturn]] void refuseOutOfReach (const LoudnessTarget& target, const Trial& atLimit, const std::string& productName)
{
    const auto reached = atLimit.measured.integratedLufs + atLimit.trimDb;
    const auto direction = atLimit.errorLu < 0.0 ? "at most " : "no less than ";
    throw RenderError (ExitCode::parameter,
                       "the target " + describeLufs (target.lufs) + " is out of reach: " + productName + " gives "
                           + direction + describeLufs (reached) + " with its input gain at "
                           + describeDecibels (atLimit.gainDb, "dB") + "; choose another target");
}
}   // namespace

std::string describeDecibels (double value, const char* unit)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%+.1f %s", std::round (value * 10.0) / 10.0 + 0.0, unit);   // + 0.0: no "-0.0"
    return text;
}

std::string describeLufs (double lufs)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.1f LUFS", lufs);
    return text;
}

TargetGains chooseInputGainAndTrim (const LoudnessTarget& target, double minGainDb, double maxGainDb,
                                    double startGainDb, const std::function<PassMeasurement (double inputGainDb)>& pass,
                                    const std::string& productName)
{
    int passes = 0;
    const auto tryGain = [&] (double gainDb)
    {
        ++passes;
        return trialAt (gainDb, pass (gainDb), target);
    };

    // Loudness rises with the input gain, so the answer lies between a trial below the target and
    // one above it; the next gain is the secant's, or the middle where the secant leaves the bracket.
    auto current = tryGain (std::clamp (startGainDb, minGainDb, maxGainDb));
    std::optional<Trial> below, above, previous;

    while (std::abs (current.errorLu) > targetToleranceLu)
    {
        (current.errorLu < 0.0 ? below : above) = current;

        if (below && below->gainDb >= maxGainDb)
            refuseOutOfReach (target, *below, productName);
        if (above && above->gainDb <= minGainDb)
            refuseOutOfReach (target, *above, productName);
        if (passes >= maxPasses)
            break;

        double next;
        if (below && above)
        {
            next = below->gainDb - below->errorLu * (above->gainDb - below->gainDb) / (above->errorLu - below->errorLu);
            if (! (next > below->gainDb && next < above->gainDb))
                next = 0.5 * (below->gainDb + above->gainDb);
        }
        else
        {
            // Not yet bracketed: follow the slope the last two trials show (a working limiter
            // gives well under one decibel of loudness per decibel of input), else assume one.
            const auto slope = previous ? (current.errorLu - previous->errorLu) / (current.gainDb - previous->gainDb)
                                        : 1.0;
            next = std::clamp (current.gainDb - current.errorLu / std::clamp (slope, minimumSlope, 1.0), minGainDb,
                               maxGainDb);
        }
        previous = current;
        current = tryGain (next);
    }

    return { current.gainDb, current.trimDb, passes, current.measured.integratedLufs + current.trimDb,
             current.measured.truePeakDbtp + current.trimDb };
}

TargetGains chooseGainAfterProduct (const LoudnessTarget& target, const PassMeasurement& unchanged,
                                    const std::string& productName)
{
    refuseSilence (unchanged);
    const auto gain = target.lufs - unchanged.integratedLufs;
    const auto truePeak = unchanged.truePeakDbtp + gain;

    if (truePeak > target.ceilingDbtp)
    {
        const auto reachable = unchanged.integratedLufs + target.ceilingDbtp - unchanged.truePeakDbtp;
        throw RenderError (ExitCode::parameter,
                           "the target " + describeLufs (target.lufs) + " needs " + describeDecibels (gain, "dB")
                               + " after " + productName + ", which would put its true peak at "
                               + describeDecibels (truePeak, "dBTP") + ", above the ceiling of "
                               + describeDecibels (target.ceilingDbtp, "dBTP") + "; it reaches "
                               + describeLufs (reachable)
                               + " at the ceiling: use the Hexley Master (its limiter holds the peaks) or a lower "
                                 "target");
    }

    return { 0.0, gain, 1, target.lufs, truePeak };
}
