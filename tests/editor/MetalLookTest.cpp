// The drawn controls: knob press and pointer, the grey wash of a switched-off section, the
// engraved value text, the faders while the limiter is off and the limiter switch's word.
#include "PaintRecorder.h"
#include "PanelPose.h"

namespace
{
// Sizes and sample points below are fractions of this square, whose centre is (167, 284), so a
// change in the layout has to be followed here.
const juce::Rectangle<float> tapeKnob { 131.0f, 248.0f, 72.0f, 72.0f };   // at 330 x 440

float luminance (juce::Colour c)
{
    return 0.3f * (float) c.getRed() + 0.59f * (float) c.getGreen() + 0.11f * (float) c.getBlue();
}

juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
{
    // The casts drop the fraction, which picks the pixel that contains the point: (167.0, 264.56)
    // reads pixel (167, 264).
    return image.getPixelAt ((int) p.x, (int) p.y);
}

::testing::AssertionResult closeColours (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    // The channel bytes are promoted to int before the subtraction, so a difference can go below
    // zero and abs sees its true size. Alpha is left out of the comparison.
    for (auto d : { actual.getRed() - expected.getRed(), actual.getGreen() - expected.getGreen(),
                    actual.getBlue() - expected.getBlue() })
        if (std::abs (d) > tolerance)
            return ::testing::AssertionFailure()
                << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
    return ::testing::AssertionSuccess();
}

struct TapeDial
{
    TapeDial() { settle (panel); }
    Dial& dial() { return panel.editor->getSectionDial (SectionId::tape); }
    RecordedPaint paint() { return recordPaint (*panel.editor); }

    PanelUnderTest panel { tapeVariant };
};
}   // namespace

TEST (DialDrawing, PressedKnobShrinksAndSinks)
{
    TapeDial tape;
    const auto& knobImage = tape.dial().getKnobImage();

    const auto restingFace = tape.paint().log.drawsOf (knobImage).at (0).bounds;
    EXPECT_NEAR (restingFace.getWidth(), 1.098f * tapeKnob.getWidth(), 0.05f);
    EXPECT_NEAR (restingFace.getCentreY(), tapeKnob.getCentreY(), 0.05f);

    tape.dial().setPressGlow (1.0f);
    const auto pressedFace = tape.paint().log.drawsOf (knobImage).at (0).bounds;
    // A full press scales the picture to 0.934 of its resting width, from about 79.1 to 73.8
    // pixels, and moves its centre down by 0.038 * 72, about 2.7 pixels, with no shift sideways.
    EXPECT_NEAR (pressedFace.getWidth() / restingFace.getWidth(), 1.0f - 0.066f, 0.001f);
    EXPECT_NEAR (pressedFace.getCentreY() - restingFace.getCentreY(), 0.038f * tapeKnob.getHeight(), 0.05f);
    EXPECT_NEAR (pressedFace.getCentreX(), restingFace.getCentreX(), 0.05f);
}

TEST (DialDrawing, PointerFollowsTheDisplayedPosition)
{
    // 0 points lower left, 0.5 straight up, 1 lower right.
    const float positions[] { 0.0f, 0.5f, 1.0f };
    // JUCE measures these angles clockwise from twelve o'clock, so 1.2 pi is 216 degrees and 2.8
    // pi is 144 degrees after a full turn. The whole travel is 288 degrees, with 2 pi at its
    // middle.
    const float angles[] { 1.2f * juce::MathConstants<float>::pi, 2.0f * juce::MathConstants<float>::pi,
                           2.8f * juce::MathConstants<float>::pi };

    TapeDial tape;
    std::vector<juce::Image> paints;
    for (auto position : positions)
    {
        tape.dial().setDisplayPosition (position);
        paints.push_back (tape.paint().image);
    }

    for (size_t i = 0; i < 3; ++i)
    {
        const auto onPointer = tapeKnob.getCentre().getPointOnCircumference (0.27f * tapeKnob.getWidth(), angles[i]);
        for (size_t j = 0; j < 3; ++j)
        {
            if (j != i)
            {
                // Reading the same pixel in two paints cancels the shade of the knob itself; what
                // remains is whether the pointer covers that spot.
                EXPECT_GT (luminance (pixelAt (paints[i], onPointer)),
                           luminance (pixelAt (paints[j], onPointer)) + 60.0f)
                    << "pointer at " << positions[i] << " against " << positions[j];
            }
        }
    }
}

TEST (DialDrawing, SwitchedOffKnobIsWashedGrey)
{
    TapeDial tape;
    const auto centre = tapeKnob.getCentre();
    const auto lit = pixelAt (tape.paint().image, centre);
    tape.dial().setEnableLevel (0.0f);
    const auto washed = pixelAt (tape.paint().image, centre);
    // A channel of 200 should come out near 0.38 * 200 + 0.62 * 119, which is 150.
    EXPECT_TRUE (closeColours (washed, lit.overlaidWith (juce::Colour (0xFF777777).withAlpha (0.62f))));
}

TEST (DialDrawing, ValueTextIsEngravedUnlessBeingEdited)
{
    const juce::Colour engravingShadow { 0xFF180F09 };
    TapeDial tape;
    auto* textBox = tape.dial().getTextBox();
    ASSERT_NE (textBox, nullptr);

    const auto engraved = tape.paint().log.glyphsOfColour (engravingShadow);
    ASSERT_FALSE (engraved.empty());
    // Log positions count from the editor's corner and the text box reports screen positions, so
    // this comparison needs the editor's top left corner to be at the screen's origin.
    EXPECT_TRUE (textBox->getScreenBounds().toFloat().expanded (1.0f).contains (inkBounds (engraved)));

    textBox->showEditor();
    ASSERT_TRUE (textBox->isBeingEdited());
    EXPECT_TRUE (tape.paint().log.glyphsOfColour (engravingShadow).empty());
}

TEST (FaderDrawing, LimiterOffHidesTheGlowAndGreysTheCaps)
{
    PanelUnderTest panel (fullVariant);
    const auto paintWithLimiter = [&] (bool on)
    {
        setParameter (panel, "limiter_enabled", on ? 1.0f : 0.0f);
        settle (panel);
        return recordPaint (*panel.editor);
    };
    // Declarators are initialised from left to right, so the panel is painted with the limiter on
    // first and is left with it off.
    const auto on = paintWithLimiter (true), off = paintWithLimiter (false);
    const auto& cap = panel.editor->getMetalLook().getFaderCapImage();

    for (int f = 0; f < 2; ++f)
    {
        SCOPED_TRACE (f);
        const auto fader = panel.editor->getFader (f).getBounds();
        // Both faders draw the same cap image, so the fader's area is needed to tell their draws
        // apart.
        const auto thumb = on.log.drawsOf (cap, fader).at (0).bounds;
        ASSERT_EQ (off.log.drawsOf (cap, fader).at (0).bounds, thumb);

        const auto centre = thumb.getCentre();
        EXPECT_TRUE (
            closeColours (pixelAt (off.image, centre),
                          pixelAt (on.image, centre).overlaidWith (juce::Colour (0xFF302C29).withAlpha (0.54f))));

        // Half way down the slot below the thumb the line glows only while the limiter is on.
        const juce::Point<float> onLine {
            centre.x, (thumb.getBottom() + 0.08f * (float) fader.getWidth() + (float) fader.getBottom()) / 2.0f
        };
        EXPECT_GT (pixelAt (on.image, onLine).getRed(), pixelAt (off.image, onLine).getRed() + 20);
    }
}

TEST (LimiterSwitchDrawing, WordFollowsTheToggleAtOnceAndTheColoursFollowTheLamp)
{
    const juce::Colour textOff { 0xFFC8BEB1 }, textOn { 0xFFFFE0A4 };
    // The first and last rows set toggle and lamp against each other, which shows that the letter
    // count depends on the toggle alone and the colour on the lamp alone.
    const struct
    {
        bool toggle;
        float lamp;
        juce::Colour colour;
        size_t letters;
    } rows[] {
        { true, 0.0f, textOff, 2 }, { false, 0.0f, textOff, 3 }, { true, 1.0f, textOn, 2 }, { false, 1.0f, textOn, 3 }
    };

    PanelUnderTest panel (fullVariant);
    settle (panel);
    auto& limiterSwitch = panel.editor->getLimiterSwitch();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "toggle " << row.toggle << ", lamp " << row.lamp);
        // No notification is sent, so a listener cannot react to the toggle and change the lamp or
        // the parameter in between.
        limiterSwitch.setToggleState (row.toggle, juce::dontSendNotification);
        limiterSwitch.setLampLevel (row.lamp);
        const auto word = recordPaint (*panel.editor).log.glyphsOfColour (row.colour);
        EXPECT_EQ (word.size(), row.letters);
        EXPECT_TRUE (limiterSwitch.getBounds().toFloat().contains (inkBounds (word)));
    }
}
