#pragma once

#include "editor/layout/PanelLayout.h"

// The wide panel of the full strip (3:1): the photographed backdrop with input and output dials,
// the five sections, the limiter switch, faders and gain-reduction meter, the maker's badge, the
// input LED and the playing card.
class FullPanel : public PanelLayout
{
public:
    FullPanel (PanelParts&, juce::AudioProcessorValueTreeState&);
    ~FullPanel() override;

    Feeds getFeeds() const override;

    juce::Rectangle<int> getMeterRect() const noexcept { return meterRect; }
    juce::Rectangle<int> getLimiterRect() const noexcept { return limiterRect; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void advanceControls (const TickInputs&, const EasingSteps&) override;
    bool hasBaseImage() const override;
    const juce::Image* pictureUnderWindows (float displayScale) override;
    const juce::Image& backdropAt (float displayScale);

    void placeDials();
    void placeLimiterControls();
    void rescaleImages();
    void advanceLimiterControls (const EasingSteps&);
    void advanceGainDial (int index, const EasingSteps&);

    void paintBackdrop (juce::Graphics&);
    void paintBadge (juce::Graphics&);
    void paintInputLed (juce::Graphics&);
    void paintLimiterArea (juce::Graphics&);
    void paintSectionColumns (juce::Graphics&);
    void paintMeter (juce::Graphics&);

    juce::Rectangle<int> meterRect;
    juce::Rectangle<int> limiterRect;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FullPanel)
};
