/*
 * Two colour recipes applied pixel by pixel through mapPixels, which leaves the source untouched
 * and returns an empty image for an empty one. Both keep red and alpha and steer the change by the
 * green channel.
 */
#include "artwork/PixelTints.h"

#include "artwork/PixelMapping.h"

juce::Image recolourRed (const juce::Image& source)
{
    return mapPixels (source,
                      [] (juce::Colour c)
                      {
                          const auto g = c.getFloatGreen();
                          // The source's blue is not used: green 0.5 cubes to 0.125, giving green
                          // 0.034 and blue 0.0225.
                          const auto g3 = g * g * g;
                          return juce::Colour::fromFloatRGBA (c.getFloatRed(), 0.27f * g3, 0.18f * g3,
                                                              c.getFloatAlpha());
                      });
}

juce::Image warmHighlights (const juce::Image& source)
{
    return mapPixels (source,
                      [] (juce::Colour c)
                      {
                          const auto g = c.getFloatGreen();
                          // Zero up to green 0.52, then rising to 1 near 0.996, where green loses
                          // 2.6 % and blue 9.5 %.
                          const auto k = juce::jlimit (0.0f, 1.0f, (g - 0.52f) * 2.1f);
                          return juce::Colour::fromFloatRGBA (c.getFloatRed(), g * (1.0f - 0.026f * k),
                                                              c.getFloatBlue() * (1.0f - 0.095f * k),
                                                              c.getFloatAlpha());
                      });
}
