/*
 * Runs small lists of rectangles through RepaintRegions and compares the joined result with the
 * expected list, order included.
 */
#include "editor/layout/RepaintRegions.h"

#include <gtest/gtest.h>

// Near neighbours are joined into the rectangle around them; regions far apart stay apart, so a
// tick never repaints the panel between them.
TEST (RepaintRegions, JoinsOnlyRegionsWhoseSurroundingRectangleIsLittleLarger)
{
    using R = juce::Rectangle<int>;
    // The lamp case's two areas total 33296 pixels against 41984 for the rectangle around them, so
    // they join; the far pair totals 5000 against 27500, so it stays split.
    const struct
    {
        const char* what;
        std::vector<R> requested, expected;
    } cases[] {
        { "side by side", { { 0, 0, 50, 50 }, { 50, 0, 50, 50 } }, { { 0, 0, 100, 50 } } },
        { "one inside the other", { { 0, 0, 100, 100 }, { 10, 10, 20, 20 } }, { { 0, 0, 100, 100 } } },
        { "a lamp under the reels", { { 0, 0, 256, 125 }, { 17, 128, 36, 36 } }, { { 0, 0, 256, 164 } } },
        { "far apart", { { 0, 0, 50, 50 }, { 500, 0, 50, 50 } }, { { 0, 0, 50, 50 }, { 500, 0, 50, 50 } } },
        { "a chain", { { 0, 0, 50, 50 }, { 100, 0, 50, 50 }, { 50, 0, 50, 50 } }, { { 0, 0, 150, 50 } } },
        { "empty ones ignored", { {}, { 0, 0, 10, 10 } }, { { 0, 0, 10, 10 } } },
    };
    for (const auto& c : cases)
    {
        RepaintRegions regions;
        for (auto area : c.requested)
            regions.add (area);
        EXPECT_EQ (regions.takeJoined(), c.expected) << c.what;
        // The first take must leave nothing behind, so a second one straight after it comes back
        // empty.
        EXPECT_TRUE (regions.takeJoined().empty()) << c.what;
    }
}
