#pragma once

#include "EditorFixture.h"
#include "editor/windows/DensityWindow.h"
#include "editor/windows/SheenWindow.h"
#include "editor/windows/TapeWindow.h"

#include <cmath>

// Puts a panel into a chosen state the way a user and the timer would: parameters set through
// the tree, then enough ticks for every eased value to settle.
inline void setParameter (PanelUnderTest& panel, const char* id, float normalisedValue)
{
    auto& parameter = panel.parameter (id);
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

inline void settle (PanelUnderTest& panel)
{
    panel.tickFrames (120);
}

// Every window busy at once: amounts up, half switched off (so "OFF" shows), a waveform in the
// history and every glow and angle away from rest.
inline void poseEverythingMoving (PanelUnderTest& panel)
{
    auto& record = panel.record();
    for (std::uint32_t i = 0; i < DisplayRecord::historySize; ++i)
        record.history[i] = 0.6f * std::sin (0.15f * (float) i);
    record.historyCount = (std::uint32_t) DisplayRecord::historySize;
    panel.publish (0.2f, 120.0f, 0.25f);
    panel.tickAfter (1000.0 / 60.0);

    auto& editor = *panel.editor;
    for (const auto& row : sectionTable)
    {
        auto& dial = editor.getSectionDial (row.id);
        dial.setDisplayedAmount (1.0f);
        dial.setEnableLevel (0.5f);
        dial.setDisplayPosition (0.7f);
    }

    auto& a = editor.getAnimation();
    a.levelGlow = 0.8f;
    a.pulseGlow = 0.6f;
    a.transientPeak = 0.5f;
    a.highGlow = 0.5f;
    a.beatDecay = 0.7f;
    a.accentGlow = 0.6f;
    a.badgeGlow = 0.5f;
    a.blinkLevel = 0.5f;
    a.overFlash = 0.5f;
    a.cardClock = 20.3f;
    a.meterLevel = 0.3f;

    // The windows' own parts, where the panel shows them.
    if (auto* tape = shownWindow<TapeWindow> (editor, SectionId::tape))
        tape->motion.reelAngle = 1.0f;
    if (auto* sheen = shownWindow<SheenWindow> (editor, SectionId::sheen))
        sheen->motion = { 30.5f, 0.3f, 0.2f };
    if (auto* density = shownWindow<DensityWindow> (editor, SectionId::density))
        density->motion.travel = 2.0f;
}
