/*
 * Drives the editor's animation with a clock the tests move by hand and checks the state and the
 * repaint requests that follow. A test usually publishes sound data into the panel's record,
 * advances time with tickAfter or tickFrames, then reads the animation values or asks whether an
 * area was repainted. The order counts: data must be in place before the tick that should see it,
 * and the repaint list is cleared before the ticks being judged. The two easing tests call the
 * functions directly, without a panel.
 */
#include "EditorFixture.h"

#include "editor/animation/Easing.h"
#include "editor/layout/FullPanel.h"
#include "editor/windows/TapeWindow.h"
#include "processor/interface/SectionRegistry.h"

#include <cmath>

namespace
{
constexpr double frameMs = 1000.0 / 60.0;

juce::Rectangle<int> cardArea (HexleyEditor& editor)
{
    return editor.mapFromDesign (115, 163, 185, 216);
}
juce::Rectangle<int> inputLed (HexleyEditor& editor)
{
    return editor.mapFromDesign (187, 543, 39, 38);
}
}   // namespace

TEST (Easing, CoefficientsAtSixtyHertz)
{
    const float dt = 1.0f / 60.0f;
    // The expected values are 1 - exp(-dt / time constant), for example 1 - exp(-0.01667 / 0.035)
    // = 0.379.
    EXPECT_NEAR (easingCoefficient (dt, 0.035f), 0.379f, 0.001f);
    EXPECT_NEAR (easingCoefficient (dt, 0.045f), 0.310f, 0.001f);
    EXPECT_NEAR (easingCoefficient (dt, 0.075f), 0.199f, 0.001f);
}

TEST (Easing, SnapsWithinTwoThousandthsAndReportsMovement)
{
    struct Row
    {
        float value, target, k, expected;
        bool moved;
    };
    // Each k is the share of the remaining distance covered in one step. The second row moves from
    // 0.9985 to 0.99865, and as only 0.00135 is left it lands on 1. The third is at its target
    // already and reports no movement.
    const Row rows[] = {
        { 0.0f, 1.0f, 0.5f, 0.5f, true },
        { 0.9985f, 1.0f, 0.1f, 1.0f, true },   // within 0.002 after the step: snaps
        { 1.0f, 1.0f, 0.5f, 1.0f, false },
        { std::nanf (""), 0.0f, 1.0f, 0.0f, true },   // a NaN is eased away
    };
    for (const auto& row : rows)
    {
        float value = row.value;
        EXPECT_EQ (easeToward (value, row.target, row.k), row.moved);
        EXPECT_FLOAT_EQ (value, row.expected);
    }
}

TEST (PanelAnimation, LevelStepRisesAndPeaksThenSettles)
{
    PanelUnderTest panel (tapeVariant);
    auto& a = panel.editor->getAnimation();
    // The test repeats the level formula: 1.75 * sqrt(0.2494) is about 0.874.
    const float target = 1.75f * std::sqrt (0.25f - 0.0006f);

    panel.publish (0.25f);
    panel.tickAfter (frameMs);
    EXPECT_NEAR (a.transientPeak, target, 1e-4);
    EXPECT_NEAR (target, 0.874f, 0.001f);

    int ticks = 1;
    // An exact comparison can end this loop because easing snaps onto its target; the count of 100
    // stops it if that does not happen.
    while (a.levelGlow != target && ticks < 100)
    {
        // Published anew for each tick, since data without a new count for 125 ms reads as
        // silence.
        panel.publish (0.25f);
        panel.tickAfter (frameMs);
        ++ticks;
    }
    // Closing 31 percent of the gap a frame brings 0.874 below the snap distance of 0.002 at the
    // 17th step.
    EXPECT_NEAR (ticks, 17, 2);
    // The peak decays with 110 ms once the level has caught up.
    EXPECT_LT (a.transientPeak, target * std::exp (-0.2f / 0.11f) + 0.01f);
}

TEST (PanelAnimation, PulsesRunFreeAtTheTempoOrFollowTheHost)
{
    struct Row
    {
        float tempo;
        float cyclesPerSecond;
    };
    // Tempo over 60 gives the rate, 120 being 2 a second. No tempo falls back to 0.9, and the ends
    // are held: 6 would give 0.1 but runs at 0.25, 600 would give 10 but runs at 5.
    for (auto row : { Row { 120.0f, 2.0f }, Row { 0.0f, 0.9f }, Row { 6.0f, 0.25f }, Row { 600.0f, 5.0f } })
    {
        SCOPED_TRACE (row.tempo);
        PanelUnderTest panel (tapeVariant);
        panel.publish (0.0f, row.tempo, -1.0f);
        panel.tickAfter (frameMs);   // new data, host stopped: the phase still runs free
        const float start = panel.editor->getAnimation().pulsePhase;
        // A step of 40 ms stays below the 50 ms limit on one tick, so all of it counts: 2 * 0.04 =
        // 0.08 of a cycle.
        panel.tickAfter (40.0);
        EXPECT_NEAR (panel.editor->getAnimation().pulsePhase - start, row.cyclesPerSecond * 0.04f, 1e-5);
    }

    PanelUnderTest playing (tapeVariant);
    playing.publish (0.1f, 120.0f, 0.3f);
    playing.tickAfter (frameMs);
    EXPECT_FLOAT_EQ (playing.editor->getAnimation().pulsePhase, 0.3f);
    playing.publish (0.1f, 120.0f, 0.05f);
    playing.tickAfter (frameMs);
    EXPECT_FLOAT_EQ (playing.editor->getAnimation().pulsePhase, 0.05f);
}

TEST (PanelAnimation, ReelsTurnAtTheirTargetSpeedAndStopWithTheAmount)
{
    PanelUnderTest panel (tapeVariant);
    auto& heat = panel.parameter ("heat");
    heat.setValueNotifyingHost (1.0f);
    auto& a = windowOf<TapeWindow> (*panel.editor, SectionId::tape).motion;

    for (int i = 0; i < 120; ++i)
    {
        panel.publish (0.5f, 120.0f, -1.0f);
        panel.tickAfter (frameMs);
    }
    EXPECT_NEAR (a.reelSpeed, 9.5f, 0.01f);

    heat.setValueNotifyingHost (0.0f);
    // Two seconds are enough for the speed to reach exactly 0 through the snap, which the float
    // comparison below relies on.
    for (int i = 0; i < 120; ++i)
    {
        panel.publish (0.5f, 120.0f, -1.0f);
        panel.tickAfter (frameMs);
    }
    EXPECT_FLOAT_EQ (a.reelSpeed, 0.0f);

    // Stopped reels stay where they are while the sound goes on.
    const float angle = a.reelAngle;
    for (int i = 0; i < 30; ++i)
    {
        panel.publish (0.5f, 120.0f, -1.0f);
        panel.tickAfter (frameMs);
    }
    EXPECT_FLOAT_EQ (a.reelAngle, angle);
}

TEST (PanelAnimation, MeterFollowsTheReductionWithADeadBand)
{
    PanelUnderTest panel (fullVariant);
    auto& a = panel.editor->getAnimation();
    panel.processor.getLimiterReduction() = 0.5f;
    panel.tickAfter (frameMs);
    EXPECT_NEAR (a.meterLevel, 0.292f, 0.001f);
    EXPECT_TRUE (panel.repainted (panel.editor->getFullPanel()->getMeterRect()));

    panel.processor.getLimiterReduction() = 0.0f;
    for (int i = 0; i < 200; ++i)
        panel.tickAfter (frameMs);
    // The fall stops short of 0 inside the dead band, so the level stays a little above it and the
    // meter asks for no more repaints.
    EXPECT_GT (a.meterLevel, 0.0f);
    EXPECT_LT (a.meterLevel, 0.02f);

    panel.repaints.clear();
    panel.tickAfter (frameMs);
    EXPECT_FALSE (panel.repainted (panel.editor->getFullPanel()->getMeterRect()));
}

TEST (PanelAnimation, InputOverHoldsTheFlashAndASecondOverExtendsIt)
{
    PanelUnderTest panel (fullVariant);
    auto& a = panel.editor->getAnimation();

    panel.record().inputOver = true;
    panel.tickAfter (frameMs);
    const double firstOver = panel.now;
    EXPECT_FALSE (panel.record().inputOver.load());   // taken by the panel
    EXPECT_DOUBLE_EQ (a.overFlashUntil, firstOver + 180.0);
    EXPECT_TRUE (panel.repainted (inputLed (*panel.editor)));

    panel.tickAfter (100.0);
    // The second over restarts the full 180 ms from its own tick, about 117 ms after the first;
    // nothing is added to the time left.
    panel.record().inputOver = true;
    panel.tickAfter (frameMs);
    EXPECT_DOUBLE_EQ (a.overFlashUntil, panel.now + 180.0);

    panel.tickFrames (8);   // still held: the flash stays at full
    EXPECT_NEAR (a.overFlash, 1.0f, 0.005f);
    panel.tickFrames (60);
    EXPECT_FLOAT_EQ (a.overFlash, 0.0f);
}

TEST (PanelAnimation, CardAreaRepaintsOnlyDuringItsFaceChanges)
{
    PanelUnderTest panel (fullVariant);
    auto& editor = *panel.editor;
    const auto isChanging = [] (double clock)
    {
        // The front rests until 20 s, turns for 0.64 s, and the back rests until 24.14 s before
        // turning back. So 20.3 is changing, 22 is not and 24.3 is.
        const double sinceFront = clock - 20.0;
        return (sinceFront >= 0.0 && sinceFront < 0.64) || sinceFront >= 4.14;
    };

    panel.tickAfter (frameMs);   // the first visible tick starts the cycle
    int changeTicks = 0;
    for (int i = 0; i < 1300; ++i)   // a little over one cycle at 20 ms a tick
    {
        panel.repaints.clear();
        const double before = editor.getAnimation().cardClock;
        panel.tickAfter (20.0);
        const double clock = editor.getAnimation().cardClock;

        // Both ends of the tick are tested because the tick that completes a change still has to
        // paint the resting face: from 20.63 to 20.65 a repaint is expected.
        const bool expected = isChanging (before) || isChanging (clock) || ((before < 20.64) != (clock < 20.64));
        SCOPED_TRACE (clock);
        EXPECT_EQ (panel.repainted (cardArea (editor)), expected);
        changeTicks += expected ? 1 : 0;
    }
    EXPECT_NEAR (changeTicks, (0.64 + 0.64) / 0.02 + 2, 4);
}

TEST (PanelAnimation, LateTicksAdvanceAtMostFiftyMilliseconds)
{
    PanelUnderTest panel (tapeVariant);
    auto& a = panel.editor->getAnimation();
    // At 60 beats a minute the phase moves one cycle a second, so phase differences can be read as
    // seconds.
    panel.publish (0.0f, 60.0f);
    panel.tickAfter (frameMs);
    const float phase = a.pulsePhase;

    panel.tickAfter (2000.0);   // the message thread was blocked for two seconds
    EXPECT_NEAR (a.pulsePhase - phase, 0.05f, 1e-5);
}

TEST (PanelAnimation, HiddenPanelIsFrozenAndShowsAgainWithoutAJump)
{
    PanelUnderTest panel (tapeVariant);
    auto& a = panel.editor->getAnimation();
    panel.publish (0.0f, 60.0f);
    panel.tickAfter (frameMs);

    const float phase = a.pulsePhase;
    panel.repaints.clear();
    for (int i = 0; i < 600; ++i)
        panel.tickAfter (frameMs, false);
    EXPECT_FALSE (panel.record().displayActive.load());
    EXPECT_FLOAT_EQ (a.pulsePhase, phase);
    EXPECT_TRUE (panel.repaints.empty());

    // The ten seconds spent hidden are not made up: the phase moves by one frame, about 0.0167.
    panel.tickAfter (frameMs, true);
    EXPECT_TRUE (panel.record().displayActive.load());
    EXPECT_NEAR (a.pulsePhase - phase, frameMs / 1000.0, 1e-4);
}

TEST (PanelAnimation, StaleDataReadsAsSilenceButKeepsTheTempo)
{
    PanelUnderTest panel (tapeVariant);
    auto& a = panel.editor->getAnimation();
    panel.publish (0.5f, 120.0f);
    panel.tickAfter (frameMs);
    EXPECT_GT (a.levelGlow, 0.0f);

    // No new count for 125 ms: the level eases to 0, the pulses still run at 2 per second.
    for (int i = 0; i < 120; ++i)
        panel.tickAfter (frameMs);
    EXPECT_FLOAT_EQ (a.levelGlow, 0.0f);
    const float phase = a.pulsePhase;
    panel.tickAfter (40.0);
    EXPECT_NEAR (a.pulsePhase - phase, 0.08f, 1e-4);
}

TEST (PanelAnimation, HistoryIsCopiedOnlyByPanelsThatDrawIt)
{
    struct Row
    {
        int variant;
        bool copies;
    };
    for (auto row : { Row { 3, true }, Row { fullVariant, true }, Row { tapeVariant, false }, Row { 2, false } })
    {
        SCOPED_TRACE (row.variant);
        PanelUnderTest panel (row.variant);
        auto& record = panel.record();
        // The ring has 256 slots, so 300 writes leave 256 to 299 in slots 0 to 43 and 44 to 255 in
        // the rest. Copied oldest first, that starts at 44 and ends at 299.
        for (std::uint32_t i = 0; i < 300; ++i)
            record.history[i % 256] = (float) i;
        record.historyCount = 300;
        panel.publish (0.1f);
        panel.tickAfter (frameMs);

        const auto& copy = panel.editor->getHistoryCopy();
        EXPECT_FLOAT_EQ (copy[255], row.copies ? 299.0f : 0.0f);
        EXPECT_FLOAT_EQ (copy[0], row.copies ? 44.0f : 0.0f);
    }

    // Fewer than 256 samples so far: right-aligned after zeros.
    PanelUnderTest attack (3);
    // Samples start at 1 so that the first cannot be mistaken for padding; ten of them fill places
    // 246 to 255.
    for (std::uint32_t i = 0; i < 10; ++i)
        attack.record().history[i] = (float) (i + 1);
    attack.record().historyCount = 10;
    attack.publish (0.1f);
    attack.tickAfter (frameMs);
    EXPECT_FLOAT_EQ (attack.editor->getHistoryCopy()[245], 0.0f);
    EXPECT_FLOAT_EQ (attack.editor->getHistoryCopy()[246], 1.0f);
    EXPECT_FLOAT_EQ (attack.editor->getHistoryCopy()[255], 10.0f);
}

TEST (PanelAnimation, SwitchingASectionRepaintsItsColumnUntilSettled)
{
    PanelUnderTest panel (tapeVariant);
    auto& editor = *panel.editor;
    const auto column = editor.mapFromDesign (605, 195, 276, 364);

    editor.getDial (3).toggleSection();
    panel.tickFrames (1);
    EXPECT_TRUE (panel.repainted (column));
    panel.tickFrames (60);
    EXPECT_FLOAT_EQ (editor.getDial (3).getEnableLevel(), 0.0f);
}

TEST (PanelAnimation, AQuietSettledPanelRequestsNoRepaint)
{
    // The sun and the sphere turn for as long as their amount is up; every other window rests.
    struct Row
    {
        int variant;
        float amount;
    };
    for (auto row : { Row { 0, 0.6f }, Row { 1, 0.6f }, Row { 3, 0.6f }, Row { 2, 0.0f }, Row { 4, 0.0f } })
    {
        SCOPED_TRACE (row.variant);
        PanelUnderTest panel (row.variant);
        panel.parameter (sectionTable[(size_t) row.variant].amountId).setValueNotifyingHost (row.amount);
        panel.publish (0.3f, 120.0f);
        panel.tickFrames (30);
        // Sound stops: the record goes stale and everything settles.
        panel.tickFrames (120);
        panel.repaints.clear();
        panel.tickFrames (60);
        // front() is evaluated only when the check fails, that is when the list has an entry.
        EXPECT_TRUE (panel.repaints.empty()) << panel.repaints.front().toString();
    }
}

TEST (PanelAnimation, EveryRequestIsSmallerThanThePanel)
{
    PanelUnderTest panel (fullVariant);
    panel.parameter ("limiter_enabled").setValueNotifyingHost (1.0f);
    panel.processor.getLimiterReduction() = 0.3f;
    for (int i = 0; i < 600; ++i)
    {
        panel.record().midBandLevel = 0.2f;
        panel.publish (0.4f, 128.0f, std::fmod ((float) i * 0.03f, 1.0f));
        panel.tickAfter (frameMs);
    }
    // Without this an empty list would skip the loop and pass the test.
    ASSERT_FALSE (panel.repaints.empty());
    for (auto area : panel.repaints)
        EXPECT_LT (area.getWidth() * area.getHeight(), panel.editor->getWidth() * panel.editor->getHeight() / 4);
}
