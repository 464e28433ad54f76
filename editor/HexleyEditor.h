#pragma once

#include "editor/animation/AnimationState.h"
#include "editor/controls/PanelControls.h"
#include "editor/pictures/PanelImages.h"
#include "editor/layout/PanelLayout.h"
#include "editor/layout/RepaintRegions.h"
#include "editor/layout/ShowingCheck.h"
#include "processor/interface/DisplayRecord.h"
#include "processor/interface/SectionRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class FullPanel;

// The front panel. A negative variant index gives the full panel (input and output, every section,
// limiter switch and faders, 3:1); a section's row in sectionTable gives that section's tall
// single-section panel. The editor owns the controls, pictures and animation state and keeps the
// size rules; one layout component (SingleSectionPanel or FullPanel) fills it, places the controls
// and paints. Everything that moves is advanced once per tick of a 60 Hz timer; paint only reads
// that state.
class HexleyEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    HexleyEditor (juce::AudioProcessor&, juce::AudioProcessorValueTreeState&, std::atomic<float>* limiterReduction,
                  DisplayRecord* displayRecord, int variantIndex);
    ~HexleyEditor() override;

    void resized() override;

    // A design rectangle (2048 x 683 grid) in editor pixels at the current size.
    juce::Rectangle<int> mapFromDesign (int x, int y, int w, int h) const;
    juce::Rectangle<int> mapFromDesign (juce::Rectangle<int> designRect) const;

    int getVariantIndex() const noexcept { return variantIndex; }

    // One timer tick at the given time (milliseconds of the high-resolution counter) and
    // visibility. The timer calls it with the clock and whether the panel is on screen; tests
    // drive it directly.
    void tick (double nowMs, bool showing);
    void setClock (std::function<double()> newClock);

    // Every repaint the editor asks for passes here (a tick's requests joined); tests may watch them.
    std::function<void (juce::Rectangle<int>)> onRepaintRequest;

    // Dials in panel order: panel::inputDial, panel::outputDial, then panel::dialIndexOf (section).
    Dial& getDial (int index) noexcept { return controls.dial (index); }
    Dial& getSectionDial (SectionId id) noexcept { return controls.sectionDial (id); }
    Fader& getFader (int index) noexcept { return controls.fader (index); }
    LimiterSwitch& getLimiterSwitch() noexcept { return controls.limiterSwitch(); }
    MetalLook& getMetalLook() noexcept { return controls.look(); }

    PanelLayout& getLayout() noexcept { return *layout; }
    // The full panel's layout, or nullptr on a single-section panel.
    FullPanel* getFullPanel() noexcept;
    juce::Rectangle<int> getSectionRect (SectionId id) const noexcept { return layout->getSectionRect (id); }

    const std::array<float, DisplayRecord::historySize>& getHistoryCopy() const noexcept { return historyCopy; }
    // The animation state; the panel-shot tool and tests pose the panel through it.
    AnimationState& getAnimation() noexcept { return animation; }
    const PanelImages& getImages() const noexcept { return images; }

private:
    void timerCallback() override;
    void requestRepaint (juce::Rectangle<int> area);
    void repaintNow (juce::Rectangle<int> area);
    void repaintWhatTheTickAskedFor();
    TickInputs readDisplayRecord (double now);
    void copyHistory();

    // Declaration order matters: members die in reverse, so the controls (and their attachments,
    // whose calls reach the layout) go before the layout they sit in.
    const int variantIndex;
    PanelImages images;
    AnimationState animation;
    std::array<float, DisplayRecord::historySize> historyCopy {};
    std::atomic<float>* reductionSource;
    DisplayRecord* displaySource;
    std::int32_t lastUpdateCount = 0;
    double lastUpdateTime = -1000.0;
    std::function<double()> clock;
    double lastTickTime;
    bool ticking = false;
    ShowingCheck showingCheck;
    RepaintRegions tickRepaints;
    std::unique_ptr<PanelLayout> layout;
    PanelControls controls;
    PanelParts parts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HexleyEditor)
};
