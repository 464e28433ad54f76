/*
 * Reports a limiter that is switched on in the full chain but unavailable, and works out the
 * reason by trying the sample rate against the limiter's own check. The processor has to be
 * prepared first, at the rate passed in.
 */
#include "tools/render/SkippedStages.h"

#include "limiter/RateCheck.h"

#include <cstdio>
#include <stdexcept>

namespace
{
std::string hertz (double rate)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.0f Hz", rate);
    return text;
}

bool limiterIsSwitchedOn (EmberFinish& processor)
{
    // A parameter that is not in the tree gives a null pointer, which counts as switched off.
    const auto* enabled = processor.getParameterTree().getRawParameterValue ("limiter_enabled");
    return enabled != nullptr && enabled->load() >= 0.5f;
}

// The limiter's own rate check tells whether the rate was the reason.
bool limiterTakesRate (double sampleRate)
{
    try
    {
        // Only the exception matters here; the returned value is dropped.
        checkedReconstructionRate (sampleRate);
        return true;
    }
    catch (const std::invalid_argument&)
    {
        return false;
    }
}

std::string whyTheLimiterDidNotRun (double sampleRate)
{
    if (! limiterTakesRate (sampleRate))
        return "it works at " + hertz (lowestReconstructionRate) + " to " + hertz (highestReconstructionRate)
            + ", not at " + hertz (sampleRate);

    // Reached when the rate passes the check, which leaves the block size as the reason given.
    return "it refused the block size";
}
}   // namespace

std::vector<std::string> describeSkippedStages (EmberFinish& processor, double sampleRate)
{
    std::vector<std::string> skipped;

    if (processor.isFullChain() && limiterIsSwitchedOn (processor) && ! processor.getLimiterStage().isAvailable())
        skipped.push_back ("the limiter is switched on but did not run: " + whyTheLimiterDidNotRun (sampleRate)
                           + "; the output is not limited");

    return skipped;
}
