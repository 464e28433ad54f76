#include "editor/pictures/SampledPictures.h"

#include "editor/pictures/SampledImage.h"

#include <algorithm>

void SampledPictures::draw (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement,
                            float opacity)
{
    opacity = juce::jlimit (0.0f, 1.0f, opacity);
    if (! image.isValid() || opacity <= 0.0f || placement.isSingularity())
        return;
    if (image.getFormat() != juce::Image::ARGB)
    {
        drawImageSampled (g, image, placement, opacity);
        return;
    }

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto toScreen = placement.scaled (scale);
    const auto& entry = entryFor (image, toScreen);
    if (entry.picture.isValid())
        drawScreenPicture (g, entry.picture, entry.origin, opacity);
}

SampledPictures::Entry& SampledPictures::entryFor (const juce::Image& image, const juce::AffineTransform& toScreen)
{
    ++draws;
    for (auto& entry : entries)
        if (entry.source == image.getPixelData() && isSameTransform (entry.toScreen, toScreen))
        {
            entry.lastDrawn = draws;
            return entry;
        }

    auto& entry = *std::min_element (entries.begin(), entries.end(),
                                     [] (const Entry& a, const Entry& b) { return a.lastDrawn < b.lastDrawn; });
    entry.source = image.getPixelData();
    entry.toScreen = toScreen;
    entry.lastDrawn = draws;
    const auto area = sampledArea (image, toScreen);
    entry.origin = area.getPosition();
    if (area.isEmpty())
    {
        entry.picture = {};
        return entry;
    }
    if (entry.picture.getWidth() != area.getWidth() || entry.picture.getHeight() != area.getHeight())
        entry.picture = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
    sampleImageInto (entry.picture, image, toScreen, area);
    return entry;
}

std::size_t SampledPictures::memoryBytes() const noexcept
{
    std::size_t bytes = 0;
    for (const auto& entry : entries)
        bytes += pictureBytes (entry.picture);
    return bytes;
}
