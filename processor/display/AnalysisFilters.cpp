#include "processor/display/AnalysisFilters.h"

#include <algorithm>

namespace
{
// The high band starts at 4 kHz, or lower where the host rate leaves no room for it.
float highBandCorner (double fs)
{
    return (float) std::min (0.4 * fs, 4000.0);
}
}   // namespace

FilterDesign AnalysisFilters::high1Design (double fs)
{
    return { FilterDesign::Shape::highPass, highBandCorner (fs), butterworthQ1 };
}

FilterDesign AnalysisFilters::high2Design (double fs)
{
    return { FilterDesign::Shape::highPass, highBandCorner (fs), butterworthQ2 };
}

void AnalysisFilters::design (double fs)
{
    designFilter (high1, high1Design (fs), fs);
    designFilter (high2, high2Design (fs), fs);
    designFilter (low1, low1Design, fs);
    designFilter (low2, low2Design, fs);
    designFilter (mid, midDesign, fs);
}
