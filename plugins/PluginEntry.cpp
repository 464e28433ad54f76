#include "plugins/PluginProduct.h"

#ifndef TOVREL_VARIANT_INDEX
# error "Each product defines the variant index it builds"
#endif

// The framework's plug-in client calls this once per instance; it is the only place a product is
// created.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProduct (TOVREL_VARIANT_INDEX);
}
