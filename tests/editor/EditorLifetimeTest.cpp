#include "EditorFixture.h"
#include "plugins/PluginProduct.h"
#include "tests/support/NoiseAudioThread.h"

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <thread>

TEST (EditorLifetime, DestroyingThePanelStopsTheMeasurement)
{
    for (int variant : { tapeVariant, fullVariant })
        for (bool shown : { false, true })
        {
            SCOPED_TRACE (variant);
            SCOPED_TRACE (shown);
            PanelUnderTest panel (variant);
            if (shown)
                panel.tickAfter (16.0);
            EXPECT_EQ (panel.record().displayActive.load(), shown);

            panel.record().displayActive = true;   // as a tick racing the close would leave it
            panel.editor.reset();
            EXPECT_FALSE (panel.record().displayActive.load());
        }
}

TEST (EditorLifetime, EveryProductOpensItsOwnPanel)
{
    for (int variant : { -1, 0, 1, 2, 3, 4 })
    {
        SCOPED_TRACE (variant);
        PluginProduct processor (variant);
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto* panel = dynamic_cast<HexleyEditor*> (editor.get());
        ASSERT_NE (panel, nullptr);
        EXPECT_EQ (panel->getVariantIndex(), variant);
    }
}

namespace
{
void openTickAndClose (EmberFinish& processor, double& now)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& panel = dynamic_cast<HexleyEditor&> (*editor);
    panel.setClock ([&now] { return now; });
    for (int i = 0; i < 3; ++i)
    {
        now += 16.0;
        panel.tick (now, true);
    }
}
}   // namespace

TEST (EditorLifetime, OpeningAndClosingWhileAudioRunsNeitherCrashesNorLeaks)
{
    for (int variant : { tapeVariant, fullVariant })
    {
        SCOPED_TRACE (variant);
        PluginProduct processor (variant);
        NoiseAudioThread audio (processor, 1.0f, 7);
        double now = 1000.0;

        // The first panel fills the image cache; later ones must not add to the heap.
        openTickAndClose (processor, now);
        const auto heapBefore = mallinfo2().uordblks;
        for (int i = 0; i < 200; ++i)
        {
            openTickAndClose (processor, now);
            auto& heat = *processor.getParameterTree().getParameter (variant < 0 ? "punch" : "heat");
            heat.setValueNotifyingHost ((float) (i % 10) / 10.0f);
        }
        const auto heapAfter = mallinfo2().uordblks;

        EXPECT_FALSE (processor.getDisplayRecord().displayActive.load());
        EXPECT_GT (audio.blocks.load(), 0);
        EXPECT_LT ((long long) heapAfter - (long long) heapBefore, 2 * 1024 * 1024);
        std::cout << "heap growth over 200 panels: " << ((long long) heapAfter - (long long) heapBefore) / 1024
                  << " KiB\n";
    }
}

namespace
{
// The test's clock runs faster than the audio thread; each tick waits (a while at most) for fresh
// data, as a real 60 Hz tick finds it.
void waitForAMeasurement (const DisplayRecord& record)
{
    const auto seen = record.updateCount.load();
    for (int i = 0; i < 1000 && record.updateCount.load() == seen; ++i)
        std::this_thread::sleep_for (std::chrono::microseconds (50));
}
}   // namespace

// The panel's tick reads what the audio thread publishes (the display record and the limiter's
// reduction) while the host automates from the message thread. The short form of the churn above,
// meant for ThreadSanitizer builds, where an unsynchronised access fails the run; here it checks
// that the measurements reach the animation.
TEST (EditorLifetime, TickingWhileAudioRunsAndTheHostAutomates)
{
    for (int variant : { tapeVariant, fullVariant })
    {
        SCOPED_TRACE (variant);
        PanelUnderTest panel (variant);
        panel.parameter (variant < 0 ? "limiter_enabled" : "tape_enabled").setValueNotifyingHost (1.0f);
        NoiseAudioThread audio (panel.processor, 1.0f, 7);
        auto& amount = panel.parameter (variant < 0 ? "punch" : "heat");

        float loudestGlow = 0.0f;
        for (int frame = 0; frame < 600; ++frame)
        {
            waitForAMeasurement (panel.record());
            panel.tickFrames (1);
            loudestGlow = std::max (loudestGlow, panel.editor->getAnimation().levelGlow);
            amount.setValueNotifyingHost ((float) (frame % 10) / 10.0f);
        }

        EXPECT_TRUE (panel.record().displayActive.load());
        EXPECT_GT (audio.blocks.load(), 0);
        EXPECT_GT (loudestGlow, 0.0f) << "the level reached the panel";
    }
}
