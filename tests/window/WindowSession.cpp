/*
 * Shows a plug-in editor in a top-level window without a title bar and drives it from a test.
 * Opening, waiting and input injection all go through pumpUntil, which dispatches messages on the
 * calling thread, so the editor keeps working while the test waits. The shared display pointer
 * must be set before whyNoWindow can report a usable server.
 */
#include "tests/window/WindowSession.h"

namespace juce
{
// The framework's own single step of the message loop; its modal loops are switched off here.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}   // namespace juce

XvfbDisplay* WindowSession::display = nullptr;

namespace
{
const juce::Point<int> windowPosition { 40, 30 };
constexpr int injectTimeoutMs = 10000;
}   // namespace

std::string WindowSession::whyNoWindow()
{
    if (display == nullptr || ! display->isRunning())
        return display != nullptr ? display->failure() : "no X server";
    if (! juce::File ("/usr/bin/xdotool").existsAsFile())
        return "xdotool is not installed";
    return {};
}

WindowSession::WindowSession (std::unique_ptr<juce::AudioProcessorEditor> editorToShow, int settleMs)
    : editorShown (std::move (editorToShow))
{
    window.setOpaque (true);
    window.addAndMakeVisible (*editorShown);
    window.setBounds (juce::Rectangle<int> (editorShown->getWidth(), editorShown->getHeight()) + windowPosition);
    window.addToDesktop (0);
    window.setVisible (true);
    pumpUntil ([this] { return window.isShowing(); }, 5000);
    pump (settleMs);
}

WindowSession::~WindowSession()
{
    // The editor is destroyed while the window is still on the desktop; the last pump then handles
    // messages left over from the removal.
    window.removeChildComponent (editorShown.get());
    editorShown.reset();
    window.removeFromDesktop();
    pump (20);
}

juce::Point<int> WindowSession::onScreen (juce::Point<int> editorPoint) const
{
    return windowPosition + editorShown->getPosition() + editorPoint;
}

void WindowSession::pump (int milliseconds)
{
    // A condition that never holds makes this run for the full time.
    pumpUntil ([] { return false; }, milliseconds);
}

bool WindowSession::pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (condition())
            return true;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
    }
    // Checked once more, so a condition that comes true during the last dispatch or sleep still
    // counts, and a zero timeout still tests it.
    return condition();
}

bool WindowSession::inject (const juce::StringArray& xdotoolArguments)
{
    juce::ChildProcess xdotool;
    juce::StringArray command { "/usr/bin/xdotool" };
    command.addArray (xdotoolArguments);
    if (! xdotool.start (command, 0))
        return false;
    // A blocking wait would stop the loop, and the editor could not answer the events while
    // xdotool sends them.
    pumpUntil ([&xdotool] { return ! xdotool.isRunning(); }, injectTimeoutMs);
    pump (150);   // let the last events arrive
    return xdotool.getExitCode() == 0;
}
