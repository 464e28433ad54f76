/*
 * Draws images through a small cache of pictures already sampled at the screen's pixels. Both draw
 * overloads scale the placement to screen pixels, ask pictureOf for the picture and put it down at
 * the opacity. A miss overwrites the entry drawn longest ago, so use the returned reference before
 * the next call.
 */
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
    const auto& sampled = pictureOf (image, placement.scaled (scale));
    if (sampled.picture.isValid())
        drawScreenPicture (g, sampled.picture, sampled.origin, opacity);
}

void SampledPictures::draw (WindowCanvas& canvas, const juce::Image& image, const juce::AffineTransform& placement,
                            float opacity, const juce::Path* within)
{
    opacity = juce::jlimit (0.0f, 1.0f, opacity);
    if (! image.isValid() || opacity <= 0.0f || placement.isSingularity())
        return;
    if (image.getFormat() != juce::Image::ARGB)
    {
        jassertfalse;
        return;
    }
    const auto& sampled = pictureOf (image, placement.scaled (canvas.displayScale()));
    if (sampled.picture.isValid())
        canvas.blend (sampled.picture, sampled.origin, opacity, within);
}

const SampledPictures::Picture& SampledPictures::pictureOf (const juce::Image& image,
                                                            const juce::AffineTransform& toScreen)
{
    // Counted before the search, so the first stamp is 1 and entries still at 0 are filled before
    // any picture is replaced.
    ++draws;
    // Opacity is not matched: it is applied at the copy, so a fade in place samples once.
    for (auto& entry : entries)
        if (entry.source == image.getPixelData() && isSameTransform (entry.toScreen, toScreen))
        {
            entry.lastDrawn = draws;
            return entry.sampled;
        }

    // After sixteen misses stamped 1 to 16, a seventeenth takes the entry stamped 1 and becomes
    // 17.
    auto& entry = *std::min_element (entries.begin(), entries.end(),
                                     [] (const Entry& a, const Entry& b) { return a.lastDrawn < b.lastDrawn; });
    entry.source = image.getPixelData();
    entry.toScreen = toScreen;
    entry.lastDrawn = draws;
    const auto area = sampledArea (image, toScreen);
    entry.sampled.origin = area.getPosition();
    // The invalid picture is kept as a result too: a repeat matches it, and draw skips the copy.
    if (area.isEmpty())
        entry.sampled.picture = {};
    else
        samplePicture (entry.sampled.picture, image, toScreen, area);
    return entry.sampled;
}

std::size_t SampledPictures::memoryBytes() const noexcept
{
    std::size_t bytes = 0;
    for (const auto& entry : entries)
        bytes += pictureBytes (entry.sampled.picture);
    return bytes;
}
