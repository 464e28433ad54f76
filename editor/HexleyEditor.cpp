/*
 * Builds the one layout the variant calls for and drives it from a 60 Hz timer. Each callback
 * hands the time and the showing state to tick, which passes the showing state on to the display
 * record and, when showing, gathers the record's atomics into a TickInputs, then advances the
 * shared animation and the layout. Repaint requests raised while the layout advances are collected
 * and issued joined at the end. The display record and reduction source are optional: null
 * pointers leave their inputs at the defaults.
 */
#include "editor/HexleyEditor.h"

#include "editor/layout/FullPanel.h"
#include "editor/animation/PanelAnimation.h"
#include "editor/layout/SingleSectionPanel.h"

namespace
{
// aspect is width over height and must agree with the sizes beside it: 330 / 440 is 0.75, and 820
// / 273 is 3.0 to the nearest pixel.
struct PanelSizes
{
    int initialWidth, initialHeight, minWidth, minHeight, maxWidth, maxHeight;
    double aspect;
};

constexpr PanelSizes singleSectionSizes { 330, 440, 240, 320, 660, 880, 0.75 };
constexpr PanelSizes fullPanelSizes { 1200, 400, 820, 273, 1920, 640, 3.0 };

constexpr int timerHz = 60;
// Caps the animation step after a stall: a tick arriving 500 ms late still advances by 0.05 s,
// about three normal ticks.
constexpr float maxTickSeconds = 0.05f;
constexpr double freshnessMs = 125.0;

bool isFullPanelVariant (int variantIndex)
{
    // Other values index sectionTable in the constructor, so they must lie within it.
    return variantIndex < 0;
}
}   // namespace

//==============================================================================
HexleyEditor::HexleyEditor (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree,
                            std::atomic<float>* limiterReduction, DisplayRecord* displayRecord, int variant)
    : juce::AudioProcessorEditor (processor),
      variantIndex (variant),
      reductionSource (limiterReduction),
      displaySource (displayRecord),
      clock (&juce::Time::getMillisecondCounterHiRes),
      lastTickTime (juce::Time::getMillisecondCounterHiRes()),
      parts { controls, images, animation, historyCopy, [this] (juce::Rectangle<int> area) { requestRepaint (area); } }
{
    const bool full = isFullPanelVariant (variantIndex);
    if (full)
        layout = std::make_unique<FullPanel> (parts, tree);
    else
        layout = std::make_unique<SingleSectionPanel> (parts, tree, sectionTable[(size_t) variantIndex].id);
    // Before the resize corner, which must stay on top.
    addAndMakeVisible (*layout);

    // Setting the size calls resized, which dereferences layout, so the layout has to exist by
    // now.
    const auto& sizes = full ? fullPanelSizes : singleSectionSizes;
    setResizable (true, true);
    setResizeLimits (sizes.minWidth, sizes.minHeight, sizes.maxWidth, sizes.maxHeight);
    getConstrainer()->setFixedAspectRatio (sizes.aspect);
    setSize (sizes.initialWidth, sizes.initialHeight);
    startTimerHz (timerHz);
}

HexleyEditor::~HexleyEditor()
{
    // Stop the processor's measuring first: nothing will read it any more.
    if (displaySource != nullptr)
        displaySource->displayActive.store (false);
    // From here no tick can set displayActive again or reach the layout during destruction.
    stopTimer();
}

FullPanel* HexleyEditor::getFullPanel() noexcept
{
    // Null when the editor shows a single section.
    return dynamic_cast<FullPanel*> (layout.get());
}

//==============================================================================
juce::Rectangle<int> HexleyEditor::mapFromDesign (int x, int y, int w, int h) const
{
    return layout->mapFromDesign ({ x, y, w, h });
}

juce::Rectangle<int> HexleyEditor::mapFromDesign (juce::Rectangle<int> designRect) const
{
    return layout->mapFromDesign (designRect);
}

void HexleyEditor::resized()
{
    layout->setBounds (getLocalBounds());
}

//==============================================================================
void HexleyEditor::setClock (std::function<double()> newClock)
{
    clock = std::move (newClock);
    // Restarts the time base, since a difference between two clocks would make the next dt
    // meaningless. The new clock is called here, so it must not be empty, and it counts in
    // milliseconds.
    lastTickTime = clock();
}

void HexleyEditor::timerCallback()
{
    const double now = clock();
    tick (now, showingCheck.isShowing (*this, now));
}

// Within a tick the requests wait for the tick's end, to be joined; a control's own change
// (a drag, the host) repaints at once.
void HexleyEditor::requestRepaint (juce::Rectangle<int> area)
{
    if (ticking)
        tickRepaints.add (area);
    else
        repaintNow (area);
}

void HexleyEditor::repaintNow (juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;
    if (onRepaintRequest)
        onRepaintRequest (area);
    repaint (area);
}

void HexleyEditor::repaintWhatTheTickAskedFor()
{
    // ticking is already false here, so a request made from onRepaintRequest repaints at once and
    // does not join this list.
    for (const auto area : tickRepaints.takeJoined())
        repaintNow (area);
}

void HexleyEditor::tick (double now, bool showing)
{
    const float dt = juce::jlimit (0.0f, maxTickSeconds, (float) ((now - lastTickTime) / 1000.0));
    // Moves on in hidden ticks too, so the first visible one does not count the hidden time.
    lastTickTime = now;

    // Stored before the early return, so that hiding the editor also clears the flag.
    if (displaySource != nullptr)
        displaySource->displayActive.store (showing);
    if (! showing)
        return;

    auto inputs = readDisplayRecord (now);
    inputs.dt = dt;
    const EasingSteps steps (dt);
    // Needs the pulse phase that readDisplayRecord may just have set, and yields the shared values
    // the layout takes.
    const auto shared = advanceSharedAnimation (animation, inputs, steps);
    ticking = true;
    layout->advance (inputs, steps, shared);
    ticking = false;
    repaintWhatTheTickAskedFor();
}

TickInputs HexleyEditor::readDisplayRecord (double now)
{
    const auto feeds = layout->getFeeds();
    TickInputs inputs;
    inputs.now = now;
    if (feeds.limiterReduction && reductionSource != nullptr)
        inputs.limiterReduction = reductionSource->load (std::memory_order_relaxed);
    if (displaySource == nullptr)
        return inputs;

    auto& record = *displaySource;
    // The acquire load keeps the relaxed reads below from moving ahead of the count.
    const auto count = record.updateCount.load (std::memory_order_acquire);
    if (count != lastUpdateCount)
    {
        lastUpdateCount = count;
        lastUpdateTime = now;
        inputs.newData = true;

        const float phase = record.beatPhase.load (std::memory_order_relaxed);
        // A negative phase means no beat to follow: pulsePhase keeps its last value and beatLocked
        // is not set.
        if (phase >= 0.0f)
        {
            animation.pulsePhase = phase;
            inputs.beatLocked = true;
        }
        if (feeds.history)
            copyHistory();
    }

    // Levels count only while updates keep coming: after one at 1000 ms they are read up to 1124
    // ms, and from 1125 ms stay at their defaults.
    if (now - lastUpdateTime < freshnessMs)
    {
        inputs.inputLevel = record.inputLevel.load (std::memory_order_relaxed);
        inputs.highBandLevel = record.highBandLevel.load (std::memory_order_relaxed);
        inputs.lowBandLevel = record.lowBandLevel.load (std::memory_order_relaxed);
        inputs.midBandLevel = record.midBandLevel.load (std::memory_order_relaxed);
    }
    inputs.tempoBpm = record.tempoBpm.load (std::memory_order_relaxed);
    if (feeds.inputOver)
        inputs.inputOver = record.inputOver.exchange (false);
    return inputs;
}

void HexleyEditor::copyHistory()
{
    // The newest samples, oldest first and right-aligned; zeros before them.
    constexpr auto size = DisplayRecord::historySize;
    const auto written = displaySource->historyCount.load (std::memory_order_relaxed);
    const auto available = std::min<std::uint32_t> (written, (std::uint32_t) size);

    // Sample n sits in slot n % size. With a size of 8 and 11 written, i = 0 reads slot 3 (sample
    // 3) and i = 7 slot 2 (sample 10); with 3 written, i = 0 to 4 are zeros and i = 5 reads slot
    // 0.
    for (std::uint32_t i = 0; i < size; ++i)
        historyCopy[i] = i < size - available
            ? 0.0f
            : displaySource->history[(i + written) % size].load (std::memory_order_relaxed);
}
