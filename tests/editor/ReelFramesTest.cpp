#include "editor/windows/ReelFrames.h"

#include <gtest/gtest.h>

// Angles of any sign and size land on the nearest whole degree of one turn.
TEST (ReelFrames, AnAngleShowsTheFrameOfItsNearestWholeDegree)
{
    const struct
    {
        float degrees;
        int frame;
    } cases[] {
        { 0.0f, 0 },     { 0.49f, 0 },      { 0.51f, 1 },       { 57.3f, 57 }, { 359.4f, 359 },
        { 359.6f, 0 },   { 360.0f, 0 },     { 3.0f * 360.0f + 1.0f, 1 },       { -0.4f, 0 },
        { -0.6f, 359 },  { -361.0f, 359 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ReelFrames::frameIndexOf (juce::degreesToRadians (c.degrees)), c.frame) << c.degrees << " degrees";
}
