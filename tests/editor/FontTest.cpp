// The panel's texts come from the embedded face, not from whatever sans the system offers.
#include "PaintRecorder.h"
#include "PanelPose.h"

#include "editor/painting/PanelFonts.h"

namespace
{
// The files the build embedded, read from the installed package.
juce::Typeface::Ptr typefaceFromInstalledFile (bool bold)
{
    // Without the installed package the load fails and the result is null, which stops the test at
    // its assertion before a font is made from it.
    const juce::File file ("/usr/share/fonts/truetype/liberation2/LiberationSans-"
                           + juce::String (bold ? "Bold" : "Regular") + ".ttf");
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data))
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}
}   // namespace

TEST (PanelFont, MeasuresLikeTheEmbeddedFiles)
{
    const juce::String sample ("TOVREL BRANNOCH  Corvane  Drag to adjust  /  Click to bypass  50 %");
    for (const bool bold : { false, true })
    {
        SCOPED_TRACE (bold ? "bold" : "regular");
        const auto installed = typefaceFromInstalledFile (bold);
        ASSERT_NE (installed, nullptr);
        // Equal widths over a long mixed sample stand in for equal faces: another sans would
        // differ by more than a hundredth of a pixel.
        const auto expected = juce::Font (installed).withHeight (20.0f).getStringWidthFloat (sample);
        EXPECT_NEAR (panelFont (20.0f, bold).getStringWidthFloat (sample), expected, 0.01f);
    }
    // Guards against both weights coming from one file, which would make the two widths equal.
    EXPECT_GT (panelFont (20.0f, true).getStringWidthFloat (sample),
               panelFont (20.0f, false).getStringWidthFloat (sample) + 20.0f);
}

TEST (PanelFont, EveryTextOfThePanelIsSetInTheEmbeddedFace)
{
    for (const int variant : { tapeVariant, fullVariant })
    {
        SCOPED_TRACE (variant);
        PanelUnderTest panel (variant);
        settle (panel);
        poseEverythingMoving (panel);   // sections half off, so "OFF" shows too
        const auto paint = recordPaint (*panel.editor);

        // Without a minimum, a paint that recorded no text would pass the loop below unchecked.
        ASSERT_GT (paint.log.glyphs.size(), 30u);
        // Faces are compared as objects, not by name, so panelTypeface has to hand out the same
        // object on each call for a given weight.
        for (const auto& glyph : paint.log.glyphs)
            EXPECT_TRUE (glyph.typeface == panelTypeface (true) || glyph.typeface == panelTypeface (false))
                << "a glyph at " << glyph.bounds.toString() << " in "
                << (glyph.typeface ? glyph.typeface->getName() : "no face");
    }
}
