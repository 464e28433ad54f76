/*
 * Gives the processor its panel, a new editor wired to this instance's parameters and meters.
 */
#include "plugins/PluginProduct.h"

#include "editor/HexleyEditor.h"

bool PluginProduct::hasEditor() const
{
    return true;
}

juce::AudioProcessorEditor* PluginProduct::createEditor()
{
    return new HexleyEditor (*this, getParameterTree(), &getLimiterReduction(), &getDisplayRecord(), getVariantIndex());
}
