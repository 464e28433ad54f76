/*
 * Cuts pieces out of the sprite sheet, the backdrop and the LED sheet. Sprites and columns are
 * given in design units and scaled to the picture at hand, whereas LED cells are fixed in the
 * sheet's own pixels.
 */
#include "artwork/SpriteCuts.h"

#include "artwork/ArtworkGeometry.h"

namespace
{
constexpr int ledCellSize = 192;

// Sub-image views share pixels with their source; clipping keeps a cut inside the picture.
juce::Image viewOf (const juce::Image& picture, juce::Rectangle<int> area)
{
    if (! picture.isValid())
        return {};
    return picture.getClippedImage (area);
}
}   // namespace

juce::Image cutSprite (const juce::Image& spriteSheet, juce::Rectangle<int> designRect)
{
    return viewOf (spriteSheet, designToPicture (designRect, spriteSheet));
}

juce::Image cutSectionColumn (const juce::Image& backdrop, int section)
{
    if (section < 0 || section >= (int) sectionColumns.size() || ! backdrop.isValid())
        return {};
    const auto area = designToPictureEnclosing (sectionColumns[(size_t) section], backdrop);
    // A view would keep the whole backdrop's pixels alive for as long as the column is held.
    return viewOf (backdrop, area).createCopy();
}

juce::Image ledCell (const juce::Image& ledSheet, int column, int row)
{
    // Column 1, row 1 starts at (192, 192); a sheet of another resolution would be cut in the
    // wrong places.
    return viewOf (ledSheet, { column * ledCellSize, row * ledCellSize, ledCellSize, ledCellSize });
}
