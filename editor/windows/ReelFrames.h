#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>

// One Tape reel's pictures at the screen's pixels, one per two degrees of a turn, so that every
// angle is shown to within a degree: at the rim of the largest reel kept, under two screen pixels,
// which a turning reel never shows (at its slowest visible speed a frame holds for a few ticks),
// and half the memory of a frame per degree. (The reel's windows repeat every 120 degrees but its
// rendered light does not: a third of a turn apart, the pictures differ by up to 93 levels.) A
// frame is sampled the first time it is shown at the reel's current place and display scale and
// then copied 1:1 on every paint, so a turning reel costs a copy of its own square rather than a
// resampling of it on every tick. The reel is round, so a frame keeps only the reel's square.
// Where a turn's frames would take more than frameBudgetBytes (the larger panels at display scale
// 2), the reel is sampled afresh on every draw instead, as the reference drawing does. The budget
// keeps frames for the Tape panel's first size at display scale 2 (about 30 MB a reel) and keeps
// the two reels within 64 MB; there copying a frame costs about 60 % of sampling the reel afresh
// and copying that.
class ReelFrames
{
public:
    static constexpr int framesPerTurn = 180;
    static constexpr std::size_t frameBudgetBytes = (std::size_t) 32 << 20;

    // The frame that shows a reel turned by the angle (radians, any sign or size).
    static int frameIndexOf (float angle) noexcept;

    // Draws the reel, placed by the transform (editor pixels) before it turns about the centre,
    // turned by the angle at the opacity.
    void draw (juce::Graphics&, const juce::Image& reel, const juce::AffineTransform& placement,
               juce::Point<float> centre, float angle, float opacity);

    // Whether a draw at this angle would show anything other than the last draw did.
    bool wouldChange (float angle) const noexcept;

    // The bytes of the frames made so far; all of them once the reel has turned once.
    std::size_t memoryBytes() const noexcept;

private:
    struct Frame
    {
        juce::Image picture;
        juce::Point<int> origin;   // screen pixels
    };

    void forgetFramesUnlessPreparedFor (const juce::Image& reel, const juce::AffineTransform& toScreen,
                                        juce::Point<float> centre);
    // The unturned reel's square at the screen's pixels, with the sampling's one-pixel ring.
    static juce::Rectangle<int> reelSquare (const juce::Image& reel, const juce::AffineTransform& toScreen);
    static bool turnFitsBudget (const juce::Image& reel, const juce::AffineTransform& toScreen);
    const Frame& frameAt (int index, const juce::Image& reel, const juce::AffineTransform& toScreen,
                          juce::Point<float> centre);

    std::array<Frame, framesPerTurn> frames;
    juce::AffineTransform preparedTransform;
    juce::Point<float> preparedCentre;
    const juce::ImagePixelData* preparedReel = nullptr;
    bool usingFrames = false;
    float lastAngle = 0.0f;
    bool drawnYet = false;
};
