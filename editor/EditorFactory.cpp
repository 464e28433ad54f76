#include "editor/HexleyEditor.h"
#include "processor/EmberFinish.h"

// Defined here rather than beside the processor, so that the processor never depends on the panel.
juce::AudioProcessorEditor* EmberFinish::createEditor()
{
    return new HexleyEditor (*this, getParameterTree(), &getLimiterReduction(), &getDisplayRecord(), getVariantIndex());
}
