#include "artwork/ImageRescale.h"

namespace
{
// Half the size, but never below the target: at exactly half, this renderer's bilinear filter
// averages each 2 x 2 block, so no source pixel is skipped.
int halvedTowards (int size, int target)
{
    return size > 2 * target ? size / 2 : size;
}
}

juce::Image rescaleHighQuality (const juce::Image& source, int width, int height)
{
    if (! source.isValid() || width < 1 || height < 1)
        return {};

    // A bilinear filter reads only the four nearest source pixels, so one large step down skips
    // most of them and aliases; halve first until at most one halving is left.
    auto image = source;
    while (image.getWidth() > 2 * width || image.getHeight() > 2 * height)
        image = image.rescaled (halvedTowards (image.getWidth(), width), halvedTowards (image.getHeight(), height),
                                juce::Graphics::highResamplingQuality);
    return image.rescaled (width, height, juce::Graphics::highResamplingQuality);
}
