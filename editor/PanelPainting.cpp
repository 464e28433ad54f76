#include "editor/HexleyEditor.h"

#include "artwork/ArtworkGeometry.h"

void HexleyEditor::paint (juce::Graphics& g)
{
    if (isFullPanel())
        paintFullPanel (g);
    else
        paintSingleSectionPanel (g);
}

void HexleyEditor::paintSingleSectionPanel (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF22190F));
    const auto column = mapFromDesign (sectionColumns[(size_t) variantIndex]);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (images.columnImage, column.toFloat());
}

void HexleyEditor::paintFullPanel (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    if (images.scaledBackdrop.isValid())
        g.drawImageAt (images.scaledBackdrop, 0, 0);
}
