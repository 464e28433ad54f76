#pragma once

#include "editor/HexleyEditor.h"
#include "processor/shell/EmberFinish.h"
#include "processor/interface/SectionRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

// A processor of one variant with its panel, driven by hand: ticks at chosen times, every repaint
// request recorded.
struct PanelUnderTest
{
    explicit PanelUnderTest (int variant)
        : processor (variant),
          editor (std::make_unique<HexleyEditor> (processor, processor.getParameterTree(),
                                                  &processor.getLimiterReduction(), &processor.getDisplayRecord(),
                                                  variant))
    {
        editor->setClock ([this] { return now; });
        editor->onRepaintRequest = [this] (juce::Rectangle<int> area) { repaints.push_back (area); };
    }

    DisplayRecord& record() { return processor.getDisplayRecord(); }
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.getParameterTree().getParameter (id); }

    // Publishes a measurement the way the audio thread does: values first, the count last.
    void publish (float inputLevel, float tempoBpm = 0.0f, float beatPhase = -1.0f)
    {
        record().inputLevel = inputLevel;
        record().tempoBpm = tempoBpm;
        record().beatPhase = beatPhase;
        record().updateCount.fetch_add (1);
    }

    // A visible tick dtMs after the previous one.
    void tickAfter (double dtMs, bool showing = true)
    {
        now += dtMs;
        editor->tick (now, showing);
    }

    void tickFrames (int frames, bool showing = true)
    {
        for (int i = 0; i < frames; ++i)
            tickAfter (1000.0 / 60.0, showing);
    }

    // Whether a repaint covered the area (a tick's requests may reach the editor joined).
    bool repainted (juce::Rectangle<int> area) const
    {
        for (auto r : repaints)
            if (r.contains (area))
                return true;
        return false;
    }

    EmberFinish processor;
    std::unique_ptr<HexleyEditor> editor;
    std::vector<juce::Rectangle<int>> repaints;
    double now = 10000.0;
};

inline constexpr int tapeVariant = productVariants::tape;
inline constexpr int fullVariant = productVariants::master;

// A section's window on the editor's panel, as its own class, to pose or read its motion; null
// where the panel does not show it.
template <class Window>
Window* shownWindow (HexleyEditor& editor, SectionId id)
{
    return dynamic_cast<Window*> (editor.getLayout().getSectionWindow (id));
}

// The same where the panel must show it.
template <class Window>
Window& windowOf (HexleyEditor& editor, SectionId id)
{
    auto* window = shownWindow<Window> (editor, id);
    if (window == nullptr)
        throw std::logic_error ("the panel shows no such window");
    return *window;
}
