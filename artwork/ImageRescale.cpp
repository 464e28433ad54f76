#include "artwork/ImageRescale.h"

juce::Image rescaleHighQuality (const juce::Image& source, int width, int height)
{
    if (! source.isValid() || width < 1 || height < 1)
        return {};
    return source.rescaled (width, height, juce::Graphics::highResamplingQuality);
}
