#pragma once

#include "processor/shell/EmberFinish.h"

// A product of the family as hosts load it: the processor with its panel. The processor alone
// (the renderer, the processor's tests and benchmarks) has no panel and links none of it.
class PluginProduct : public EmberFinish
{
public:
    using EmberFinish::EmberFinish;

    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;
};
