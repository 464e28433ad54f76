#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>

// One Tape reel's pictures at the screen's pixels, one per whole degree of a turn, so that every
// angle is shown to within half a degree. (The reel's windows repeat every 120 degrees but its
// rendered light does not: a third of a turn apart, the pictures differ by up to 93 levels.) A
// frame is sampled the first time it is shown at the reel's current place and display scale and
// then copied 1:1 on every paint, so a turning reel costs a copy of its own square rather than a
// resampling of it on every tick. The reel is round, so a frame keeps only the reel's square.
// Frames are kept up to frameBudgetBytes per reel; on a large panel or at display scale 2 a turn
// takes more, and the frames past the budget are sampled again each time they are shown (into one
// reused picture), so the reel still moves by whole degrees and costs less the more of it is kept.
class ReelFrames
{
public:
    static constexpr int framesPerTurn = 360;
    static constexpr std::size_t frameBudgetBytes = (std::size_t) 20 << 20;

    // The frame that shows a reel turned by the angle (radians, any sign or size).
    static int frameIndexOf (float angle) noexcept;

    // Draws the reel, placed by the transform (editor pixels) before it turns about the centre,
    // turned by the angle's whole degree at the opacity.
    void draw (juce::Graphics&, const juce::Image& reel, const juce::AffineTransform& placement,
               juce::Point<float> centre, float angle, float opacity);

    // Whether a draw at this angle would show anything other than the last draw did.
    bool wouldChange (float angle) const noexcept;

    // The bytes of the frames kept so far (at most frameBudgetBytes), and of the reused picture.
    std::size_t memoryBytes() const noexcept;

private:
    struct Frame
    {
        juce::Image picture;
        juce::Point<int> origin;   // screen pixels
    };

    void forgetFramesUnlessPreparedFor (const juce::Image& reel, const juce::AffineTransform& toScreen,
                                        juce::Point<float> centre);
    const Frame& frameAt (int index, const juce::Image& reel, const juce::AffineTransform& toScreen,
                          juce::Point<float> centre);
    void sampleFrame (Frame&, int index, const juce::Image& reel, const juce::AffineTransform& toScreen,
                      juce::Point<float> centre) const;

    std::array<Frame, framesPerTurn> frames;
    Frame passing;   // a frame past the budget, sampled for this paint
    std::size_t keptBytes = 0;
    juce::AffineTransform preparedTransform;
    juce::Point<float> preparedCentre;
    const juce::ImagePixelData* preparedReel = nullptr;
    float lastAngle = 0.0f;
    bool drawnYet = false;
};
