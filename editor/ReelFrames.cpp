/*
 * Shows a turning reel by copying one of up to 360 pictures, each sampled from the reel at a fixed
 * angle. A draw takes the placement and centre to screen pixels, drops the kept pictures if they
 * were made for another image, transform or centre, and then fetches the frame for the angle,
 * sampling it if needed. That check has to come before the fetch, or a picture of the old size or
 * place would be shown.
 */
#include "editor/ReelFrames.h"

#include "editor/SampledImage.h"

#include <cmath>

namespace
{
constexpr float frameStep = juce::MathConstants<float>::twoPi / (float) ReelFrames::framesPerTurn;

// The unturned reel's square at the screen's pixels, with the sampling's one-pixel ring: the round
// reel turned stays inside it.
juce::Rectangle<int> reelSquare (const juce::Image& reel, const juce::AffineTransform& toScreen)
{
    return sampledArea (reel, toScreen).expanded (1);
}
}

int ReelFrames::frameIndexOf (float angle) noexcept
{
    // The remainder keeps the sign of the angle, so negative steps are moved up by a turn: -0.6
    // degrees rounds to -1 and gives 359, while 359.6 degrees rounds to 360 and gives 0.
    const auto steps = (int) std::lround (angle / frameStep) % framesPerTurn;
    return steps < 0 ? steps + framesPerTurn : steps;
}

void ReelFrames::draw (juce::Graphics& g, const juce::Image& reel, const juce::AffineTransform& placement,
                       juce::Point<float> centre, float angle, float opacity)
{
    if (! reel.isValid() || opacity <= 0.0f || placement.isSingularity())
        return;
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto toScreen = placement.scaled (scale);
    forgetFramesUnlessPreparedFor (reel, toScreen, centre * scale);
    lastAngle = angle;
    drawnYet = true;
    const int index = frameIndexOf (angle);
    // The frames are sampled from four-byte ARGB pixels, so a reel in another format is drawn
    // directly at the same whole-degree angle and nothing is kept.
    if (reel.getFormat() != juce::Image::ARGB)
    {
        drawImageSampled (g, reel, placement.rotated ((float) index * frameStep, centre.x, centre.y), opacity);
        return;
    }
    const auto& frame = frameAt (index, reel, toScreen, centre * scale);
    drawScreenPicture (g, frame.picture, frame.origin, opacity);
}

bool ReelFrames::wouldChange (float angle) const noexcept
{
    return ! drawnYet || frameIndexOf (angle) != frameIndexOf (lastAngle);
}

void ReelFrames::forgetFramesUnlessPreparedFor (const juce::Image& reel, const juce::AffineTransform& toScreen,
                                                juce::Point<float> centre)
{
    if (reel.getPixelData() == preparedReel && isSameTransform (toScreen, preparedTransform) && centre == preparedCentre)
        return;
    for (auto& frame : frames)
        frame = {};
    keptBytes = 0;
    preparedReel = reel.getPixelData();
    preparedTransform = toScreen;
    preparedCentre = centre;
}

const ReelFrames::Frame& ReelFrames::frameAt (int index, const juce::Image& reel, const juce::AffineTransform& toScreen,
                                             juce::Point<float> centre)
{
    auto& frame = frames[(size_t) index];
    if (frame.picture.isValid())
        return frame;

    const auto square = reelSquare (reel, toScreen);
    const auto frameBytes = (std::size_t) square.getWidth() * (std::size_t) square.getHeight() * 4;
    // The estimate is the full square, which a frame's picture never exceeds. A 120 x 120 square
    // takes 57,600 bytes, so all 360 frames fit in the 20 MiB; at 200 x 200 only about 131 do.
    if (keptBytes + frameBytes > frameBudgetBytes)
    {
        sampleFrame (passing, index, reel, toScreen, centre);
        return passing;
    }
    sampleFrame (frame, index, reel, toScreen, centre);
    keptBytes += pictureBytes (frame.picture);
    return frame;
}

// Samples the reel turned to the frame's angle into the frame, reusing its picture where that
// has the size.
void ReelFrames::sampleFrame (Frame& frame, int index, const juce::Image& reel, const juce::AffineTransform& toScreen,
                              juce::Point<float> centre) const
{
    const auto turned = toScreen.rotated ((float) index * frameStep, centre.x, centre.y);
    // A turned image's bounds grow, up to 1.41 times at 45 degrees for a square one; cutting them
    // back to the unturned square drops only the corners outside the round reel.
    const auto area = sampledArea (reel, turned).getIntersection (reelSquare (reel, toScreen));
    const int width = std::max (1, area.getWidth()), height = std::max (1, area.getHeight());
    if (frame.picture.getWidth() != width || frame.picture.getHeight() != height)
        frame.picture = juce::Image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    sampleImageInto (frame.picture, reel, turned, area);
    frame.origin = area.getPosition();
}

std::size_t ReelFrames::memoryBytes() const noexcept
{
    return keptBytes + pictureBytes (passing.picture);
}
