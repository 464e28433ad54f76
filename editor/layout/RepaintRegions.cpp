#include "editor/layout/RepaintRegions.h"

namespace
{
// Two regions are joined when the rectangle around them is at most this much larger than both.
constexpr double joinedGrowth = 1.5;

double areaOf (juce::Rectangle<int> r)
{
    return (double) r.getWidth() * (double) r.getHeight();
}

bool worthJoining (juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    return areaOf (a.getUnion (b)) <= joinedGrowth * (areaOf (a) + areaOf (b));
}

// Joins one pair if any is worth it; false when none is.
bool joinOnePair (std::vector<juce::Rectangle<int>>& regions)
{
    for (size_t i = 0; i < regions.size(); ++i)
        for (size_t j = i + 1; j < regions.size(); ++j)
            if (worthJoining (regions[i], regions[j]))
            {
                regions[i] = regions[i].getUnion (regions[j]);
                regions.erase (regions.begin() + (std::ptrdiff_t) j);
                return true;
            }
    return false;
}
}   // namespace

void RepaintRegions::add (juce::Rectangle<int> area)
{
    if (! area.isEmpty())
        pending.push_back (area);
}

const std::vector<juce::Rectangle<int>>& RepaintRegions::takeJoined()
{
    joined.assign (pending.begin(), pending.end());
    pending.clear();
    while (joinOnePair (joined))
    {
    }
    return joined;
}
