/*
 * Serves the panel's text from two compiled-in typefaces, handing out the shared face or a font of
 * the wanted height built on it.
 */
#include "editor/painting/PanelFonts.h"

#include "PanelFontData.h"

juce::Typeface::Ptr panelTypeface (bool bold)
{
    // Made once and kept: typefaces are shared by every font and every editor.
    static const auto regular = juce::Typeface::createSystemTypefaceFor (PanelFontData::LiberationSansRegular_ttf,
                                                                         PanelFontData::LiberationSansRegular_ttfSize);
    // Both faces are created on the first call, whichever weight it asks for.
    static const auto boldFace = juce::Typeface::createSystemTypefaceFor (PanelFontData::LiberationSansBold_ttf,
                                                                          PanelFontData::LiberationSansBold_ttfSize);
    return bold ? boldFace : regular;
}

juce::Font panelFont (float height, bool bold)
{
    return juce::Font (panelTypeface (bold)).withHeight (height);
}
