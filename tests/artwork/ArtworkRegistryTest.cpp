/*
 * Holds the artwork registry to a table of expected names, sizes and pixel formats. The tests
 * decode each listed picture, compare the listing order, try names that must find nothing, and
 * check that a repeated load shares its pixels.
 */
#include "artwork/ArtworkRegistry.h"

#include <gtest/gtest.h>

namespace
{
struct ListedPicture
{
    const char* name;
    const char* fileName;
    int width, height;
    juce::Image::PixelFormat format;
};

// Rows stand in the registry's own order, because the order test pairs the two by index.
const ListedPicture listedPictures[] = {
    { "IvoryFieldBackdrop_png", "IvoryFieldBackdrop.png", 2172, 724, juce::Image::RGB },
    { "IvoryFieldSprites_png", "IvoryFieldSprites.png", 2172, 724, juce::Image::ARGB },
    { "HexleyCorvane_jpg", "HexleyCorvane.jpg", 627, 494, juce::Image::RGB },
    { "HexleyLed_png", "HexleyLed.png", 384, 384, juce::Image::ARGB },
    { "HexleyKnob_png", "HexleyKnob.png", 384, 384, juce::Image::ARGB },
    { "HexleySolarFootage_png", "HexleySolarFootage.png", 1152, 1152, juce::Image::ARGB },
    { "HexleySolarPale_png", "HexleySolarPale.png", 1152, 1152, juce::Image::ARGB },
    { "HexleySunspots_jpg", "HexleySunspots.jpg", 768, 768, juce::Image::RGB },
    { "HexleyPokerCard_png", "HexleyPokerCard.png", 1060, 1484, juce::Image::ARGB },
};
}   // namespace

TEST (ArtworkRegistry, EveryListedNameDecodesToItsSizeAndFormat)
{
    for (const auto& picture : listedPictures)
    {
        SCOPED_TRACE (picture.name);
        const auto resource = findArtworkResource (picture.name);
        // Ends the whole test, so the pictures after a missing one are not tried; the trace names
        // the one that failed.
        ASSERT_NE (resource.data, nullptr);
        EXPECT_GT (resource.size, 0);

        const auto image = loadArtwork (picture.name);
        EXPECT_EQ (image.getWidth(), picture.width);
        EXPECT_EQ (image.getHeight(), picture.height);
        EXPECT_EQ (image.getFormat(), picture.format);
    }
}

TEST (ArtworkRegistry, NamesAndFileNamesAreListedInTableOrder)
{
    const auto names = artworkResourceNames();
    const auto fileNames = artworkFileNames();
    // Both lengths are settled before the loop indexes the lists.
    ASSERT_EQ (names.size(), artworkResourceCount);
    ASSERT_EQ (fileNames.size(), artworkResourceCount);
    for (int i = 0; i < artworkResourceCount; ++i)
    {
        EXPECT_EQ (names[i], listedPictures[i].name);
        EXPECT_EQ (fileNames[i], listedPictures[i].fileName);
    }
}

// Near misses: wrong case, the file name in place of the resource name, a trailing space, and a
// hash collision. In the last, 31 * 76 + 101 and 31 * 77 + 70 both give 2457, so only comparing
// the text itself can tell the names apart.
TEST (ArtworkRegistry, NamesThatAreNotExactlyListedFindNothing)
{
    // "HexleyMFd_png" has the same 31-based hash as "HexleyLed_png" ('L' + 1, 'e' - 31).
    for (const char* name :
         { "", "hexleyknob_png", "HEXLEYKNOB_PNG", "HexleyKnob.png", "HexleyKnob_png ", "HexleyMFd_png" })
    {
        SCOPED_TRACE (name);
        const auto resource = findArtworkResource (name);
        EXPECT_EQ (resource.data, nullptr);
        EXPECT_EQ (resource.size, 0);
        EXPECT_FALSE (loadArtwork (name).isValid());
    }
    EXPECT_EQ (findArtworkResource (nullptr).size, 0);
}

TEST (ArtworkRegistry, SecondLoadReturnsTheCachedImage)
{
    const auto first = loadArtwork ("HexleyKnob_png");
    const auto second = loadArtwork ("HexleyKnob_png");
    // Copies of a juce::Image share their pixel data, so equal pointers mean one decode. Both
    // images are still held here, so a second decode could not have reused the first one's
    // address.
    EXPECT_EQ (first.getPixelData(), second.getPixelData());
}
