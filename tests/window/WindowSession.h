#pragma once

#include "tests/window/XvfbDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// A hosted plug-in's editor in a top-level window on the test's X server, with the message loop
// run by hand and input injected through the X server as a user's would arrive.
class WindowSession
{
public:
    static XvfbDisplay* display;
    // Empty when a window can be opened, otherwise why not (the test is then skipped).
    static std::string whyNoWindow();

    // Waits settleMs for the plug-in's own window to map and paint.
    explicit WindowSession (std::unique_ptr<juce::AudioProcessorEditor> editorToShow, int settleMs = 600);
    ~WindowSession();

    juce::AudioProcessorEditor& editor() { return *editorShown; }
    // A point of the editor in screen coordinates.
    juce::Point<int> onScreen (juce::Point<int> editorPoint) const;

    // Runs the message loop for the given time, or until the condition holds.
    static void pump (int milliseconds);
    static bool pumpUntil (const std::function<bool()>& condition, int timeoutMs);

    // Runs an xdotool command line (e.g. "mousemove 10 10 click 1") while the loop keeps running.
    static bool inject (const juce::StringArray& xdotoolArguments);

private:
    std::unique_ptr<juce::AudioProcessorEditor> editorShown;
    juce::Component window;
};
