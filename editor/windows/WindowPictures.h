#pragma once

#include "editor/windows/ReelFrames.h"
#include "editor/pictures/SampledPictures.h"

#include <array>

// What the section windows keep between paints at the screen's pixels: the Tape reels' frames and
// the pictures of the images drawn at one place tick after tick.
struct WindowPictures
{
    std::array<ReelFrames, 2> reels;
    SampledPictures images;

    std::size_t memoryBytes() const noexcept
    {
        return reels[0].memoryBytes() + reels[1].memoryBytes() + images.memoryBytes();
    }
};
