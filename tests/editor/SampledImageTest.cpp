// The panel's own bilinear sampler against the renderer's transformed image fill, on pixels at
// random (every alpha, every channel value) so that any slip in the weighting or rounding shows.
// Where both step through the image by whole 256ths of a pixel (shifts and doublings), the two
// must agree to the last bit inside the image; under a turn the renderer's stepping drifts from
// the exact positions by up to a 256th, which the smooth artwork shows as a level or two (see the
// prepared-drawing tests).
#include "editor/pictures/SampledImage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Premultiplied pixels at random, every alpha from clear to opaque.
juce::Image randomImage (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    juce::Random random (11);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()));
    return image;
}

juce::Image canvas (int size)
{
    return juce::Image (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
}

// Whether the screen pixel's sample has all four of its neighbours inside the image.
bool sampleIsInside (const juce::Image& image, const juce::AffineTransform& toScreen, int x, int y)
{
    auto u = (float) x + 0.5f, v = (float) y + 0.5f;
    toScreen.inverted().transformPoint (u, v);
    return u >= 1.0f && v >= 1.0f && u <= (float) image.getWidth() - 1.0f && v <= (float) image.getHeight() - 1.0f;
}
}   // namespace

TEST (SampledImage, MatchesTheRenderersBilinearFillInsideTheImage)
{
    const auto image = randomImage (37, 29);
    const struct
    {
        const char* name;
        juce::AffineTransform placement;
        float displayScale;
    } cases[] {
        { "shifted by 256ths", juce::AffineTransform::translation (3.0f + 77.0f / 256.0f, 5.0f + 200.0f / 256.0f),
          1.0f },
        { "doubled", juce::AffineTransform::scale (2.0f).translated (4.25f, 7.75f), 1.0f },
        { "shifted at display scale 2", juce::AffineTransform::translation (6.0f + 13.0f / 256.0f, 2.5f), 2.0f },
    };
    constexpr int size = 140;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto sampled = canvas (size), rendered = canvas (size);
        {
            juce::Graphics g (sampled);
            g.addTransform (juce::AffineTransform::scale (c.displayScale));
            drawImageSampled (g, image, c.placement, 1.0f);
        }
        {
            juce::Graphics g (rendered);
            g.addTransform (juce::AffineTransform::scale (c.displayScale));
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImageTransformed (image, c.placement);
        }

        const auto toScreen = c.placement.scaled (c.displayScale);
        int compared = 0, differing = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (sampleIsInside (image, toScreen, x, y))
                {
                    ++compared;
                    differing += sampled.getPixelAt (x, y).getARGB() != rendered.getPixelAt (x, y).getARGB() ? 1 : 0;
                }
        EXPECT_GT (compared, 500);
        EXPECT_EQ (differing, 0) << "of " << compared << " pixels";
    }
}

// A picture made at the screen's pixels lands on them 1:1 whatever part of it a repaint's clip
// takes, at the display scales desktops offer: a slip in the part's offset, or an offset that
// lands a hair short of a whole pixel (the renderer then resamples), shows on random pixels.
TEST (SampledImage, APictureOverAnAreaIsCopiedPixelForPixelUnderAnyClip)
{
    struct Case
    {
        float scale;
        juce::Rectangle<int> area, clip;   // editor pixels
    };
    const Case cases[] = {
        { 1.0f, { 0, 0, 330, 440 }, { 37, 61, 120, 90 } },   { 1.25f, { 0, 0, 330, 440 }, { 37, 61, 120, 90 } },
        { 1.5f, { 0, 0, 330, 440 }, { 201, 303, 97, 131 } }, { 1.75f, { 0, 0, 1200, 400 }, { 911, 201, 250, 77 } },
        { 2.0f, { 0, 0, 330, 440 }, { 37, 61, 120, 90 } },   { 1.25f, { 8, 4, 330, 440 }, { 100, 100, 50, 50 } },
        { 1.5f, { 0, 0, 330, 440 }, { 0, 0, 330, 440 } },    { 1.1f, { 0, 0, 330, 440 }, { 37, 61, 120, 90 } },
        { 1.3f, { 0, 0, 330, 440 }, { 150, 211, 120, 90 } }, { 1.75f, { 0, 0, 330, 440 }, { 38, 61, 120, 90 } },
    };
    for (const auto& c : cases)
    {
        const auto pixels = screenPixelSize (c.area.getWidth(), c.area.getHeight(), c.scale);
        juce::Image picture (juce::Image::RGB, pixels.getWidth(), pixels.getHeight(), false, juce::SoftwareImageType());
        juce::Random random (5);
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                picture.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()).withAlpha ((juce::uint8) 255));

        const auto areaOnScreen = c.area.toFloat() * c.scale;
        const auto targetSize = screenPixelSize (c.area.getRight(), c.area.getBottom(), c.scale);
        juce::Image target (juce::Image::ARGB, targetSize.getWidth(), targetSize.getHeight(), true,
                            juce::SoftwareImageType());
        {
            juce::Graphics g (target);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            g.reduceClipRegion (c.clip);
            drawPictureOver (g, picture, c.area);
        }

        // Only the screen pixels the clip covers whole: its edges are blended at fractional scales.
        const auto onScreen = c.clip.toFloat() * c.scale;
        const auto covered = juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (onScreen.getX()),
                                                                       (int) std::ceil (onScreen.getY()),
                                                                       (int) std::floor (onScreen.getRight()),
                                                                       (int) std::floor (onScreen.getBottom()));
        int wrong = 0;
        for (int y = covered.getY(); y < covered.getBottom(); ++y)
            for (int x = covered.getX(); x < covered.getRight(); ++x)
                wrong += target.getPixelAt (x, y).getARGB()
                    != picture
                           .getPixelAt (x - juce::roundToInt (areaOnScreen.getX()),
                                        y - juce::roundToInt (areaOnScreen.getY()))
                           .getARGB();
        EXPECT_EQ (wrong, 0) << "scale " << c.scale << ", clip " << c.clip.toString() << " of "
                             << covered.getWidth() * covered.getHeight();
    }
}
