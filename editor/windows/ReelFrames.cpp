/*
 * Shows a turning reel either by copying a picture kept for the nearest angle step or by sampling
 * the reel afresh. Each draw first checks whether reel, placement and centre are still those the
 * frames were made for; a change drops them all and chooses between the two ways again. Missing
 * frames are made on demand. The draw also records its angle, against which wouldChange compares,
 * so that answer holds only while the placement stays the same.
 */
#include "editor/windows/ReelFrames.h"

#include "editor/pictures/SampledImage.h"

#include <cmath>

namespace
{
constexpr float frameStep = juce::MathConstants<float>::twoPi / (float) ReelFrames::framesPerTurn;
}

int ReelFrames::frameIndexOf (float angle) noexcept
{
    // The remainder keeps the sign of the angle, hence the correction below: -2 degrees gives step
    // -1 and becomes frame 179. At the other end 359.5 degrees rounds to step 180 and wraps to
    // frame 0.
    const auto steps = (int) std::lround (angle / frameStep) % framesPerTurn;
    return steps < 0 ? steps + framesPerTurn : steps;
}

void ReelFrames::draw (juce::Graphics& g, const juce::Image& reel, const juce::AffineTransform& placement,
                       juce::Point<float> centre, float angle, float opacity)
{
    if (! reel.isValid() || opacity <= 0.0f || placement.isSingularity())
        return;
    // The display scale goes into the transform and the centre alike, so a change of scale counts
    // as a new placement and the frames are made again.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto toScreen = placement.scaled (scale);
    forgetFramesUnlessPreparedFor (reel, toScreen, centre * scale);
    lastAngle = angle;
    drawnYet = true;
    if (! usingFrames)
    {
        // The round reel turned stays inside its square: nothing outside it is worth sampling.
        juce::Graphics::ScopedSaveState inSquare (g);
        // The square is in screen pixels but the clip takes editor pixels, hence the division.
        // Rounding outwards keeps the edge pixels.
        g.reduceClipRegion ((reelSquare (reel, toScreen).toFloat() / scale).getSmallestIntegerContainer());
        drawImageSampled (g, reel, placement.rotated (angle, centre.x, centre.y), opacity);
        return;
    }
    const auto& frame = frameAt (frameIndexOf (angle), reel, toScreen, centre * scale);
    drawScreenPicture (g, frame.picture, frame.origin, opacity);
}

bool ReelFrames::wouldChange (float angle) const noexcept
{
    if (! drawnYet)
        return true;
    // With frames, 10.2 and 10.8 degrees both show frame 5 and need no repaint; without them every
    // different angle counts.
    return usingFrames ? frameIndexOf (angle) != frameIndexOf (lastAngle) : angle != lastAngle;
}

juce::Rectangle<int> ReelFrames::reelSquare (const juce::Image& reel, const juce::AffineTransform& toScreen)
{
    return sampledArea (reel, toScreen).expanded (1);
}

bool ReelFrames::turnFitsBudget (const juce::Image& reel, const juce::AffineTransform& toScreen)
{
    const auto square = reelSquare (reel, toScreen);
    // At four bytes a pixel and 180 frames, the 32 MiB budget allows 46,603 pixels a frame: a
    // square of 215 a side fits, one of 216 does not. Widening to size_t before multiplying avoids
    // an int overflow.
    return (std::size_t) square.getWidth() * (std::size_t) square.getHeight() * 4 * framesPerTurn <= frameBudgetBytes;
}

void ReelFrames::forgetFramesUnlessPreparedFor (const juce::Image& reel, const juce::AffineTransform& toScreen,
                                                juce::Point<float> centre)
{
    if (reel.getPixelData() == preparedReel && isSameTransform (toScreen, preparedTransform)
        && centre == preparedCentre)
        return;
    for (auto& frame : frames)
        frame = {};
    preparedReel = reel.getPixelData();
    preparedTransform = toScreen;
    preparedCentre = centre;
    usingFrames = reel.getFormat() == juce::Image::ARGB && turnFitsBudget (reel, toScreen);
}

const ReelFrames::Frame& ReelFrames::frameAt (int index, const juce::Image& reel, const juce::AffineTransform& toScreen,
                                              juce::Point<float> centre)
{
    auto& frame = frames[(size_t) index];
    // A valid picture marks a frame as made; forgetting the frames resets it to an invalid one.
    if (frame.picture.isValid())
        return frame;

    const auto turned = toScreen.rotated ((float) index * frameStep, centre.x, centre.y);
    // The bounds of a turned square grow beyond the unturned one, by up to 1.41 times at 45
    // degrees. Those corners hold nothing of a round reel, so they are cut, and the origin below
    // must come from the cut area.
    const auto area = sampledArea (reel, turned).getIntersection (reelSquare (reel, toScreen));
    samplePicture (frame.picture, reel, turned, area);
    frame.origin = area.getPosition();
    return frame;
}

std::size_t ReelFrames::memoryBytes() const noexcept
{
    std::size_t bytes = 0;
    for (const auto& frame : frames)
        bytes += pictureBytes (frame.picture);
    return bytes;
}
