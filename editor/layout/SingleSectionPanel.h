#pragma once

#include "editor/layout/PanelLayout.h"

// The tall panel of a single-section product (3:4): its section's column of the backdrop
// enlarged on a plate, with the section's window, title and dial.
class SingleSectionPanel : public PanelLayout
{
public:
    SingleSectionPanel (PanelParts&, juce::AudioProcessorValueTreeState&, SectionId);
    ~SingleSectionPanel() override;

    Feeds getFeeds() const override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void advanceControls (const TickInputs&, const EasingSteps&) override;
    bool hasBaseImage() const override;
    const juce::Image* pictureUnderWindows (float displayScale) override;

    DesignMapping columnMapping() const;
    void placeDial();
    void paintStaticLayer (juce::Graphics&, juce::Rectangle<float> column) const;
    void reduceClipToColumn (juce::Graphics&, juce::Rectangle<float> column) const;
    void paintColumn (juce::Graphics&, juce::Rectangle<float> column);

    const SectionId section;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleSectionPanel)
};
