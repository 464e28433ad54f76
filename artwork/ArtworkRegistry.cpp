#include "artwork/ArtworkRegistry.h"

#include "ArtworkData.h"

#include <cstring>

namespace
{
bool isListedName (const char* resourceName)
{
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (std::strcmp (BinaryData::namedResourceList[i], resourceName) == 0)
            return true;
    return false;
}
}

ArtworkResource findArtworkResource (const char* resourceName)
{
    // The generated lookup compares only a hash of the name, so a different name with the same
    // hash would get another picture's bytes; the exact name must be listed too.
    if (resourceName == nullptr || ! isListedName (resourceName))
        return {};

    ArtworkResource resource;
    resource.data = BinaryData::getNamedResource (resourceName, resource.size);
    if (resource.data == nullptr)
        resource.size = 0;
    return resource;
}

juce::StringArray artworkResourceNames()
{
    return juce::StringArray (BinaryData::namedResourceList, BinaryData::namedResourceListSize);
}

juce::StringArray artworkFileNames()
{
    return juce::StringArray (BinaryData::originalFilenames, BinaryData::namedResourceListSize);
}

juce::Image loadArtwork (const char* resourceName)
{
    const auto resource = findArtworkResource (resourceName);
    if (resource.data == nullptr)
        return {};
    return juce::ImageCache::getFromMemory (resource.data, resource.size);
}
