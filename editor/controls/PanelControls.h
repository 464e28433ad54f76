#pragma once

#include "editor/controls/Dial.h"
#include "editor/controls/Fader.h"
#include "editor/controls/LimiterSwitch.h"
#include "editor/controls/MetalLook.h"
#include "editor/geometry/PanelGeometry.h"
#include "processor/interface/SectionRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

// The panel's controls, the look they share and their attachments to the parameters. The editor
// owns them all; each layout attaches, shows and places the ones it uses.
class PanelControls
{
public:
    PanelControls();
    ~PanelControls();

    // A section dial: its amount and switch attached, percent text, and the given calls on a
    // change of its amount (from the control) or of its switch (from anywhere).
    void attachSectionDial (juce::AudioProcessorValueTreeState&, SectionId, const juce::Image& knobImage,
                            std::function<void()> onAmountChange, std::function<void()> onEnableChange);
    // INPUT and OUTPUT, in decibels.
    void attachGainDials (juce::AudioProcessorValueTreeState&, const juce::Image& knobImage);
    // The limiter switch and its threshold and release faders.
    void attachLimiterControls (juce::AudioProcessorValueTreeState&, const juce::Image& faderCapImage);

    // Dials in panel order (panel::inputDial, panel::outputDial, then panel::dialIndexOf).
    Dial& dial (int index) noexcept { return dials[(size_t) index]; }
    Dial& sectionDial (SectionId id) noexcept { return dial (panel::dialIndexOf (id)); }
    const Dial& sectionDial (SectionId id) const noexcept { return dials[(size_t) panel::dialIndexOf (id)]; }
    Fader& fader (int index) noexcept { return faders[(size_t) index]; }
    std::array<Fader, 2>& allFaders() noexcept { return faders; }
    LimiterSwitch& limiterSwitch() noexcept { return limiter; }
    MetalLook& look() noexcept { return metalLook; }

private:
    void styleDial (Dial&, int index, bool isSection, const juce::Image& knobImage);
    void styleFader (int index);

    // Declaration order matters: members die in reverse, so the look outlives every control that
    // uses it and each attachment goes before its control.
    MetalLook metalLook;
    std::array<Dial, panel::numDials> dials;
    LimiterSwitch limiter;
    std::array<Fader, 2> faders;
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, panel::numDials> dialAttachments;
    std::array<std::unique_ptr<juce::ParameterAttachment>, numSections> enableAttachments;
    std::unique_ptr<juce::ButtonParameterAttachment> limiterAttachment;
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, 2> faderAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelControls)
};
