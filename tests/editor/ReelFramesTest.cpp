#include "editor/windows/ReelFrames.h"

#include <gtest/gtest.h>

// Angles of any sign and size land on the nearest frame of one turn, one every two degrees.
TEST (ReelFrames, AnAngleShowsTheFrameOfItsNearestStep)
{
    const struct
    {
        float degrees;
        int frame;
    } cases[] {
        { 0.0f, 0 },     { 0.98f, 0 },   { 1.02f, 1 },     { 57.3f, 29 },
        { 358.9f, 179 }, { 359.1f, 0 },  { 360.0f, 0 },    { 3.0f * 360.0f + 2.0f, 1 },
        { -0.9f, 0 },    { -1.1f, 179 }, { -362.0f, 179 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ReelFrames::frameIndexOf (juce::degreesToRadians (c.degrees)), c.frame) << c.degrees << " degrees";
}
