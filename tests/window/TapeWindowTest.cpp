/*
 * Works the Tape panel with real pointer events, sent by xdotool, and reads the effect from the
 * plug-in's parameters. The fixture loads the plug-in and looks up the two parameters; the test
 * opens the window, drags the knob, then clicks it. The order counts, as the click is checked
 * against the amount the drag left. After each injection the test pumps messages until the change
 * shows or three seconds have passed.
 */
#include "tests/host/BuiltBundles.h"
#include "tests/host/HostedPlugin.h"
#include "tests/window/WindowSession.h"

#include <gtest/gtest.h>

namespace
{
// Returns the first parameter with exactly this name, or null. The 100 is the longest name getName
// may return. The processor owns the result, so it must not be used after the plug-in is gone.
juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

// Each word becomes one argument, so a number has to be turned into a string first.
juce::StringArray xdotool (std::initializer_list<juce::String> words)
{
    return juce::StringArray (words.begin(), (int) words.size());
}

// The knob's centre at 330 x 440: the Tape dial's knob is (131, 248, 72, 72).
const juce::Point<int> knobCentre { 167, 284 };

struct TapeWindow : ::testing::Test
{
    void SetUp() override
    {
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so the body can use
        // the plug-in and both parameters without null checks.
        if (const auto why = WindowSession::whyNoWindow(); ! why.empty())
            GTEST_SKIP() << "no real window in this environment: " << why;

        plugin = HostedPlugin::load (BuiltBundles::of ("TovrelTape").vst3, 48000.0, 256);
        ASSERT_NE (plugin, nullptr);
        // The match must be exact here, since "Tape" is also the start of "Tape Enabled".
        enabled = parameterNamed (*plugin, "Tape Enabled");
        heat = parameterNamed (*plugin, "Tape");
        ASSERT_NE (enabled, nullptr);
        ASSERT_NE (heat, nullptr);
    }

    // Owns the plug-in; the two pointers below point into it and are valid only as long as it
    // lives.
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::AudioProcessorParameter* enabled = nullptr;
    juce::AudioProcessorParameter* heat = nullptr;
};
}   // namespace

TEST_F (TapeWindow, ADragSetsTheAmountAndAClickSwitchesTheSection)
{
    {
        // Lives in an inner scope, so the window and its editor are gone before the last check
        // below.
        WindowSession session (std::unique_ptr<juce::AudioProcessorEditor> (plugin->createEditorIfNeeded()));
        // knobCentre is right only at this size: 131 + 72 / 2 = 167 and 248 + 72 / 2 = 284.
        EXPECT_EQ (session.editor().getWidth(), 330);
        EXPECT_EQ (session.editor().getHeight(), 440);

        // xdotool moves the pointer in screen coordinates, so the point in the panel is converted
        // first.
        const auto knob = session.onScreen (knobCentre);
        const auto x = juce::String (knob.x), y = juce::String (knob.y);

        // 60 pixels up from the press: 60 / 250 of the range. The pointer then leaves the window,
        // since the test host's embedding loses a press that follows a release without a move.
        ASSERT_TRUE (WindowSession::inject (xdotool ({ "mousemove",
                                                       "--sync",
                                                       x,
                                                       y,
                                                       "sleep",
                                                       "0.1",
                                                       "mousedown",
                                                       "1",
                                                       "sleep",
                                                       "0.1",
                                                       "mousemove",
                                                       x,
                                                       juce::String (knob.y - 10),
                                                       "sleep",
                                                       "0.1",
                                                       "mousemove",
                                                       x,
                                                       juce::String (knob.y - 30),
                                                       "sleep",
                                                       "0.1",
                                                       "mousemove",
                                                       x,
                                                       juce::String (knob.y - 60),
                                                       "sleep",
                                                       "0.2",
                                                       "mouseup",
                                                       "1",
                                                       "sleep",
                                                       "0.2",
                                                       "mousemove",
                                                       "5",
                                                       "5",
                                                       "sleep",
                                                       "0.2",
                                                       "mousemove",
                                                       "8",
                                                       "8" })));
        // The pointer stops 10, 30 and 60 pixels above the press, which is 0.04, 0.12 and 0.24 of
        // the range. Passing 0.1 shows that the drag has arrived; the next line checks the amount
        // itself.
        EXPECT_TRUE (WindowSession::pumpUntil ([this] { return heat->getValue() > 0.1f; }, 3000))
            << "the drag did not raise the amount";
        // The expected 0.24 includes no starting amount, so the knob must stand at 0 before the
        // drag. The tolerance of 0.01 equals 2.5 pixels.
        EXPECT_NEAR (heat->getValue(), 60.0f / 250.0f, 0.01f);
        // The click check below needs this too: with the section already off, its wait would end
        // at once and prove nothing.
        EXPECT_GT (enabled->getValue(), 0.5f) << "a drag must not switch the section";

        const float amount = heat->getValue();
        // The drag left the pointer at (8, 8), so it first goes back to the knob. Press and
        // release then happen at one point, which is what makes this a click and not a drag.
        ASSERT_TRUE (WindowSession::inject (xdotool ({ "mousemove", "--sync", x, y, "sleep", "0.2", "click", "1" })));
        // Parameter values run from 0 to 1, so for a switch anything below 0.5 is off.
        EXPECT_TRUE (WindowSession::pumpUntil ([this] { return enabled->getValue() < 0.5f; }, 3000))
            << "the click did not switch the section off";
        EXPECT_FLOAT_EQ (heat->getValue(), amount) << "a click must not move the amount";
    }
    // The editor has closed; the plug-in goes on without it.
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
}
