/*
 * Holds the named picture resources to what the code that cuts and places them relies on. One test
 * reads raw file headers; the others decode a picture with loadArtwork, go to a place given by the
 * geometry tables or by fixed pixel positions, and sample luminance, alpha or one colour channel
 * there. Luminance and colour limits leave a margin, so a picture can be rendered again as long as
 * its content stays in place.
 */
#include "artwork/ArtworkGeometry.h"
#include "artwork/ArtworkRegistry.h"
#include "artwork/SolarImages.h"
#include "artwork/SpriteCuts.h"

#include <gtest/gtest.h>

// The rendered pictures, checked where the panel's coordinates expect their content.

namespace
{
enum class Encoding
{
    pngRgb,
    pngRgba,
    jpegBaseline,
    jpegProgressive
};

struct CommittedPicture
{
    const char* name;
    Encoding encoding;
};

const CommittedPicture committedPictures[] = {
    { "IvoryFieldBackdrop_png", Encoding::pngRgb },  { "IvoryFieldSprites_png", Encoding::pngRgba },
    { "HexleyCorvane_jpg", Encoding::jpegBaseline }, { "HexleyLed_png", Encoding::pngRgba },
    { "HexleyKnob_png", Encoding::pngRgba },         { "HexleySolarFootage_png", Encoding::pngRgba },
    { "HexleySolarPale_png", Encoding::pngRgba },    { "HexleySunspots_jpg", Encoding::jpegProgressive },
    { "HexleyPokerCard_png", Encoding::pngRgba },
};

// PNG: 8-bit depth and colour type 2 (RGB) or 6 (RGBA) in the header chunk.
// JPEG: the first start-of-frame marker, C0 baseline or C2 progressive, with 3 components.
Encoding encodingOf (const ArtworkResource& r)
{
    // Unsigned bytes are needed here: as a signed char, 0x89 or 0xff would be negative and never
    // equal the constants below.
    const auto* bytes = reinterpret_cast<const juce::uint8*> (r.data);
    // The signature (8 bytes), chunk length and type (8), width and height (8) fill bytes 0 to 23,
    // which puts bit depth at 24 and colour type at 25.
    if (r.size > 26 && bytes[0] == 0x89 && bytes[1] == 'P')
    {
        EXPECT_EQ (bytes[24], 8);
        return bytes[25] == 6 ? Encoding::pngRgba : Encoding::pngRgb;
    }
    // Starts after the two-byte start-of-image marker and tries every offset, without following
    // segment lengths. The bound keeps bytes[i + 9] inside the data.
    for (int i = 2; i + 10 < r.size; ++i)
        if (bytes[i] == 0xff && (bytes[i + 1] == 0xc0 || bytes[i + 1] == 0xc2))
        {
            // After the marker come length (2 bytes), precision (1), height (2) and width (2), so
            // the component count is at offset 9.
            EXPECT_EQ (bytes[i + 9], 3);
            return bytes[i + 1] == 0xc2 ? Encoding::jpegProgressive : Encoding::jpegBaseline;
        }
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded and
    // the return below only satisfies the signature.
    ADD_FAILURE() << "neither PNG nor JPEG";
    return Encoding::pngRgb;
}

float luminance (juce::Colour c)
{
    return 0.2126f * c.getFloatRed() + 0.7152f * c.getFloatGreen() + 0.0722f * c.getFloatBlue();
}

float meanLuminance (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += luminance (image.getPixelAt (x, y));
    // An empty area would give 0 / 0, a NaN, which fails greater-than and less-than checks alike.
    return (float) (sum / (area.getWidth() * area.getHeight()));
}

int alphaAt (const juce::Image& image, juce::Point<int> p)
{
    return image.getPixelAt (p.x, p.y).getAlpha();
}
}   // namespace

TEST (CommittedPictures, EachIsWrittenInItsListedEncoding)
{
    for (const auto& picture : committedPictures)
    {
        SCOPED_TRACE (picture.name);
        const auto resource = findArtworkResource (picture.name);
        // encodingOf reads through this pointer, so a missing resource has to end the test here.
        ASSERT_NE (resource.data, nullptr);
        EXPECT_EQ (encodingOf (resource), picture.encoding);
    }
}

TEST (CommittedPictures, SectionWindowsAreDarkInsideTheirRectangles)
{
    const auto backdrop = loadArtwork ("IvoryFieldBackdrop_png");
    const auto panelLuminance = meanLuminance (backdrop, designToPicture ({ 40, 600, 40, 40 }, backdrop));
    EXPECT_GT (panelLuminance, 0.45f);
    for (const auto& window : sectionArtRects)
    {
        const auto inside = designToPicture (window.reduced (12), backdrop);
        // The limit follows the panel's own brightness: at the lowest accepted panel mean, 0.45, a
        // window must average below 0.1575.
        EXPECT_LT (meanLuminance (backdrop, inside), 0.35f * panelLuminance) << window.toString();
    }
}

TEST (CommittedPictures, ReelSpritesAreOpaqueAtTheirRectanglesAndClearAroundThem)
{
    const auto sheet = loadArtwork ("IvoryFieldSprites_png");
    for (const auto& rect : reelRects)
    {
        const auto reel = cutSprite (sheet, rect);
        const auto c = reel.getBounds().getCentre();
        // Half the cut's width stands for the reel's radius. In a cut 133 pixels wide it is 66, so
        // the samples to the right and above lie 49 pixels from the centre, well inside the disc.
        const auto r = reel.getWidth() / 2;
        SCOPED_TRACE (rect.toString());
        EXPECT_EQ (alphaAt (reel, c), 255);
        EXPECT_EQ (alphaAt (reel, c + juce::Point<int> (r * 3 / 4, 0)), 255);
        EXPECT_EQ (alphaAt (reel, c - juce::Point<int> (0, r * 3 / 4)), 255);
        // Corners of the rectangle lie outside the round reel: a turning sprite must not drag
        // anything square with it.
        EXPECT_LT (alphaAt (reel, { 2, 2 }), 16);
        EXPECT_LT (alphaAt (reel, { reel.getWidth() - 3, reel.getHeight() - 3 }), 16);
    }
}

TEST (CommittedPictures, ReelSpritesAreCentredInTheirCuts)
{
    // The panel turns each reel about its rectangle's centre: a reel off centre in its cut, or a
    // cut that is not square, would wobble as it turns.
    const auto sheet = loadArtwork ("IvoryFieldSprites_png");
    for (const auto& rect : reelRects)
    {
        SCOPED_TRACE (rect.toString());
        const auto reel = cutSprite (sheet, rect);
        ASSERT_EQ (reel.getWidth(), reel.getHeight());

        // Grows into the bounding box of all pixels more than about half opaque, so a faint soft
        // edge does not shift the measured centre.
        juce::Rectangle<int> opaque;
        for (int y = 0; y < reel.getHeight(); ++y)
            for (int x = 0; x < reel.getWidth(); ++x)
                if (alphaAt (reel, { x, y }) > 128)
                    opaque = opaque.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : opaque.getUnion ({ x, y, 1, 1 });

        // getRight() is exclusive, so both sides are margin widths: in a 133-pixel cut, a box from
        // 3 to 130 leaves 3 on each side. A cut with no opaque pixel fails, as 0 is compared with
        // the full width.
        EXPECT_EQ (opaque.getX(), reel.getWidth() - opaque.getRight());
        EXPECT_EQ (opaque.getY(), reel.getHeight() - opaque.getBottom());
    }
}

TEST (CommittedPictures, FaderCapSitsAtItsRectangle)
{
    const auto sheet = loadArtwork ("IvoryFieldSprites_png");
    const auto cap = cutSprite (sheet, faderCapRect);
    EXPECT_EQ (alphaAt (cap, cap.getBounds().getCentre()), 255);
    // Unlike the round reels, the cap must already be opaque close to its corner.
    EXPECT_EQ (alphaAt (cap, { 6, 6 }), 255);
    const auto above = designToPicture (faderCapRect.translated (0, -30), sheet);
    EXPECT_LT (alphaAt (sheet, above.getCentre()), 16);
}

TEST (CommittedPictures, SpotGroupIsDarkerThanTheDiscAroundIt)
{
    // The mask keeps green below 0.62: the spots must fall well under it and the disc stay above.
    const auto photo = loadArtwork ("HexleySunspots_jpg");
    // Each starts at the opposite end of the range, so the first pixel replaces both. The
    // rectangle is in the photograph's own pixels and needs no designToPicture.
    float darkest = 1.0f, brightest = 0.0f;
    for (int y = sunspotGroupRect.getY(); y < sunspotGroupRect.getBottom(); ++y)
        for (int x = sunspotGroupRect.getX(); x < sunspotGroupRect.getRight(); ++x)
        {
            const auto green = photo.getPixelAt (x, y).getFloatGreen();
            darkest = std::min (darkest, green);
            brightest = std::max (brightest, green);
        }
    EXPECT_LT (darkest, 0.2f);
    EXPECT_GT (brightest, 0.65f);
}

TEST (CommittedPictures, CardSurroundIsTransparent)
{
    const auto card = loadArtwork ("HexleyPokerCard_png");
    for (auto p :
         std::initializer_list<juce::Point<int>> { { 0, 0 }, { 1059, 0 }, { 0, 1483 }, { 1059, 1483 }, { 530, 2 } })
        EXPECT_EQ (alphaAt (card, p), 0) << p.toString();
    // The points above are the corners of a 1060 x 1484 picture and the middle of its top edge;
    // this is its centre, which stops a wholly clear picture from passing.
    EXPECT_EQ (alphaAt (card, { 530, 742 }), 255);
}

TEST (CommittedPictures, FilmstripsLoopEvery32Frames)
{
    // Frames 4..35 loop and 0..3 are blended in as the loop closes, so frame i + 32 must match i.
    for (const char* name : { "HexleySolarFootage_png", "HexleySolarPale_png" })
    {
        const auto strip = loadArtwork (name);
        for (int i = 0; i < 4; ++i)
        {
            const auto a = filmstripFrame (strip, i);
            const auto b = filmstripFrame (strip, i + 32);
            // Largest red difference over every third pixel each way, 64 x 64 samples per frame
            // pair.
            int worst = 0;
            for (int y = 0; y < 192; y += 3)
                for (int x = 0; x < 192; x += 3)
                    worst = std::max (worst, std::abs (a.getPixelAt (x, y).getRed() - b.getPixelAt (x, y).getRed()));
            EXPECT_LE (worst, 2) << name << " frame " << i;
        }
    }
}
