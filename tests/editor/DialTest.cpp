/*
 * Checks how a dial turns mouse, keyboard and typed input into parameter changes by calling its
 * handlers directly. Mouse builds events around the knob's centre and hands them to the dial, the
 * dial changes the processor's parameters, and HostSide records what a host hears about the
 * section switch. The TapeDial fixture ties these to a single-section panel, while the gain dial
 * tests build a full panel of their own. A press has to come before a drag or release, because it
 * stores the position and button that later events carry.
 */
#include "EditorFixture.h"

#include <string>

namespace
{
// What the host sees of one parameter: gestures and values, in order.
struct HostSide : juce::AudioProcessorListener
{
    // Registers itself for its whole life, so the processor has to outlive it: the destructor
    // still calls into it.
    HostSide (juce::AudioProcessor& processor, int watchedIndex) : processor (processor), watched (watchedIndex)
    {
        processor.addListener (this);
    }
    ~HostSide() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        // Other parameters are dropped here, so an empty list says nothing about them. Two
        // decimals make the text exact to compare: a switch going off reads "value 0.00".
        if (index == watched)
            events.push_back ("value " + juce::String (value, 2).toStdString());
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (index == watched)
            events.push_back ("begin");
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (index == watched)
            events.push_back ("end");
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    int watched;
    std::vector<std::string> events;
};

// Mouse events as the framework would deliver them to the dial, at positions relative to the
// knob's centre.
struct Mouse
{
    // The centre is read once, so a Mouse made before the dial is resized would aim at the old
    // place.
    explicit Mouse (Dial& dialToUse) : dial (dialToUse), origin (dial.getKnobArea().getCentre()) {}

    // The press position comes from the last press, not from this call. The final flag tells the
    // dial that the mouse has moved since then: after a press at {}, an event at { 3, 0 } sets it.
    juce::MouseEvent event (juce::Point<float> offset, juce::ModifierKeys mods, int clicks = 1) const
    {
        const auto time = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 origin + offset,
                 mods,
                 juce::MouseInputSource::defaultPressure,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 &dial,
                 &dial,
                 time,
                 origin + downOffset,
                 time,
                 clicks,
                 offset != downOffset };
    }

    void press (juce::Point<float> at = {}, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier,
                int clicks = 1)
    {
        // Stored before the event is built, so the press itself has equal offsets and does not
        // count as moved.
        downOffset = at;
        buttons = button;
        dial.mouseDown (event (at, buttons, clicks));
    }
    void dragTo (juce::Point<float> at) { dial.mouseDrag (event (at, buttons)); }
    // Carries no buttons, so the dial cannot tell from this event which one was pressed.
    void release (juce::Point<float> at) { dial.mouseUp (event (at, juce::ModifierKeys())); }

    void click (float movement = 0.0f)
    {
        press();
        if (movement > 0.0f)
            dragTo ({ movement, 0.0f });
        release ({ movement, 0.0f });
    }

    Dial& dial;
    juce::Point<float> origin, downOffset;
    juce::ModifierKeys buttons;
};

// Member order matters: the references and the listener need the panel built first, and
// destruction in reverse removes the listener while the processor still exists.
struct TapeDial : ::testing::Test
{
    PanelUnderTest panel { tapeVariant };
    Dial& dial = panel.editor->getSectionDial (SectionId::tape);
    juce::RangedAudioParameter& heat = panel.parameter ("heat");
    juce::RangedAudioParameter& enabled = panel.parameter ("tape_enabled");
    HostSide host { panel.processor, enabled.getParameterIndex() };
    Mouse mouse { dial };

    void setHeat (float value) { heat.setValueNotifyingHost (heat.convertTo0to1 (value)); }
};
}   // namespace

TEST_F (TapeDial, AClickUnderFourPixelsTogglesTheSectionAsOneGesture)
{
    setHeat (0.4f);
    mouse.click (3.0f);

    // The whole list is compared, so a second gesture or a repeated value would fail too.
    EXPECT_EQ (host.events, (std::vector<std::string> { "begin", "value 0.00", "end" }));
    EXPECT_FLOAT_EQ (enabled.getValue(), 0.0f);
    EXPECT_NEAR (heat.convertFrom0to1 (heat.getValue()), 0.4f, 1e-6);
    EXPECT_FLOAT_EQ (dial.getPressGlow(), 0.76f);

    // Without movement no drag event is sent at all; this click turns the switch back on.
    mouse.click();
    EXPECT_FLOAT_EQ (enabled.getValue(), 1.0f);
}

TEST_F (TapeDial, AFourPixelDragSetsTheAmountFromThePressPosition)
{
    setHeat (0.4f);
    mouse.press();
    // Reaches the drag threshold exactly. The next step ends 25 pixels up, and 25 / 250 adds 0.1
    // to 0.4. Counting from the threshold instead would give 21 / 250 and end at 0.484, outside
    // the tolerance.
    mouse.dragTo ({ 0.0f, -4.0f });
    mouse.dragTo ({ 0.0f, -25.0f });
    mouse.release ({ 0.0f, -25.0f });

    // 250 pixels cover the whole range, counted from where the button went down.
    EXPECT_NEAR (heat.convertFrom0to1 (heat.getValue()), 0.5f, 0.0011f);
    EXPECT_FLOAT_EQ (enabled.getValue(), 1.0f);
    // The listener watches only the switch, so this shows that the drag did not touch it; the
    // changes to heat are not recorded.
    EXPECT_TRUE (host.events.empty());
    EXPECT_FALSE (dial.isPressed());
    EXPECT_FALSE (dial.isDragging());
}

TEST_F (TapeDial, OtherButtonsDoNothing)
{
    setHeat (0.4f);
    for (auto button : { juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::middleButtonModifier })
    {
        mouse.press ({}, button);
        // Forty pixels would add 0.16 to heat if this button could drag.
        mouse.dragTo ({ 0.0f, -40.0f });
        mouse.release ({ 0.0f, -40.0f });
    }
    EXPECT_NEAR (heat.convertFrom0to1 (heat.getValue()), 0.4f, 1e-6);
    EXPECT_FLOAT_EQ (enabled.getValue(), 1.0f);
    EXPECT_FLOAT_EQ (dial.getPressGlow(), 0.0f);
}

TEST_F (TapeDial, SpaceTogglesOnlyWithoutModifiers)
{
    struct Row
    {
        juce::ModifierKeys mods;
        bool toggles;
    };
    const Row rows[] = {
        { juce::ModifierKeys(), true },
        { juce::ModifierKeys::shiftModifier, false },
        { juce::ModifierKeys::ctrlModifier, false },
        { juce::ModifierKeys::altModifier, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.mods.getRawFlags());
        // Read afresh for each row, because the first row leaves the section off for the rows
        // after it.
        const float before = enabled.getValue();
        dial.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, row.mods, ' '));
        EXPECT_EQ (enabled.getValue() != before, row.toggles);
    }
}

TEST_F (TapeDial, ToggleFlipsAroundOneHalf)
{
    struct Row
    {
        float before, after;
    };
    // 0.49 counts as off and goes to 1, while 0.5 already counts as on and goes to 0.
    for (auto row : { Row { 0.49f, 1.0f }, Row { 0.5f, 0.0f }, Row { 0.0f, 1.0f }, Row { 1.0f, 0.0f } })
    {
        SCOPED_TRACE (row.before);
        // The switch is a two-state parameter; drive its raw normalised value as a host might.
        enabled.setValue (row.before);
        dial.toggleSection();
        EXPECT_FLOAT_EQ (enabled.getValue(), row.after);
    }
}

TEST_F (TapeDial, DoubleClickReturnsTheDefaultAndLeavesTheSectionAsItWas)
{
    setHeat (0.7f);
    // The first click of the pair switches the section off. The second press, its release and the
    // double-click call follow in the framework's order, and by the end the switch must be on
    // again.
    mouse.click();
    mouse.press ({}, juce::ModifierKeys::leftButtonModifier, 2);
    mouse.release ({});
    dial.mouseDoubleClick (mouse.event ({}, juce::ModifierKeys(), 2));

    EXPECT_NEAR (heat.convertFrom0to1 (heat.getValue()), 0.0f, 1e-6);
    EXPECT_FLOAT_EQ (enabled.getValue(), 1.0f);
}

TEST_F (TapeDial, ValueTextAndTyping)
{
    struct Row
    {
        float value;
        const char* text;
    };
    // 0.125 is exactly 12.5 percent and shows as 12, not 13.
    for (auto row : { Row { 0.5f, "50 %" }, Row { 0.125f, "12 %" }, Row { 0.0f, "0 %" }, Row { 1.0f, "100 %" } })
        EXPECT_EQ (dial.getTextFromValue (row.value), row.text);

    for (const char* typed : { "50", "50 %", "50%" })
    {
        SCOPED_TRACE (typed);
        EXPECT_DOUBLE_EQ (dial.getValueFromText (typed), 0.5);
    }

    setHeat (0.5f);
    ASSERT_NE (dial.getTextBox(), nullptr);
    // Read straight after the parameter change with no message loop in between, so the text has to
    // follow at once.
    EXPECT_EQ (dial.getTextBox()->getText(), "50 %");
}

TEST (GainDials, ShowDecibelsWithOneDecimal)
{
    PanelUnderTest panel (fullVariant);
    for (int index : { 0, 1 })
    {
        auto& dial = panel.editor->getDial (index);
        EXPECT_EQ (dial.getTextFromValue (0.0), "0.0 dB");
        EXPECT_EQ (dial.getTextFromValue (-6.26), "-6.3 dB");
        EXPECT_EQ (dial.getTextFromValue (24.0), "24.0 dB");
        EXPECT_FALSE (dial.isSectionDial());
        EXPECT_TRUE (dial.getTooltip().isEmpty());
    }
    EXPECT_EQ (panel.editor->getDial (2).getTooltip(),
               "Drag to adjust. Click or press Space to switch this section on or off.");
}

TEST (GainDials, DragAtOnceLikeAPlainSlider)
{
    PanelUnderTest panel (fullVariant);
    auto& dial = panel.editor->getDial (0);
    auto& input = panel.parameter ("in");
    Mouse mouse (dial);

    mouse.press();
    // Two pixels would still be a click on a section dial. Here they already move the value by 2 /
    // 250 * 48 = 0.384 dB, counted from a start at 0 dB.
    mouse.dragTo ({ 0.0f, -2.0f });
    mouse.release ({ 0.0f, -2.0f });
    // 2 pixels of 250 over 48 dB.
    EXPECT_NEAR (input.convertFrom0to1 (input.getValue()), 2.0f / 250.0f * 48.0f, 0.01f);
}
