/*
 * Keeps a table of the compiled-in pictures, built from the artwork set's macro list, and answers
 * lookups from it. Loading goes through the same lookup as a direct search, and both name lists
 * walk the table in its order, which keeps their entries paired by index.
 */
#include "artwork/ArtworkRegistry.h"

#include "ArtworkData.h"
#include "ArtworkSet.h"

#include <cstring>

namespace
{
struct Picture
{
    const char* resourceName;
    // The address of the generated pointer is a constant even though the pointer's value is not,
    // so the table does not depend on which file's statics are initialised first.
    const char* const* data;   // the generated pointer, read when looked up
    int size;
    const char* fileName;
};

// Only the pictures this program lists are referred to, so only theirs are linked in.
#define TOVREL_LISTED_PICTURE(symbol, fileName)                                                                        \
 Picture { #symbol, &BinaryData::symbol, BinaryData::symbol##Size, fileName },
const Picture pictures[] = { TOVREL_ARTWORK_SET (TOVREL_LISTED_PICTURE) };
#undef TOVREL_LISTED_PICTURE
}   // namespace

ArtworkResource findArtworkResource (const char* resourceName)
{
    // strcmp must not be given a null pointer.
    if (resourceName == nullptr)
        return {};

    for (const auto& picture : pictures)
        if (std::strcmp (picture.resourceName, resourceName) == 0)
            return { *picture.data, picture.size };
    return {};
}

juce::StringArray artworkResourceNames()
{
    juce::StringArray names;
    for (const auto& picture : pictures)
        names.add (picture.resourceName);
    return names;
}

juce::StringArray artworkFileNames()
{
    juce::StringArray fileNames;
    for (const auto& picture : pictures)
        fileNames.add (picture.fileName);
    return fileNames;
}

juce::Image loadArtwork (const char* resourceName)
{
    const auto resource = findArtworkResource (resourceName);
    if (resource.data == nullptr)
        return {};
    return juce::ImageCache::getFromMemory (resource.data, resource.size);
}
