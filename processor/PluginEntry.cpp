#include "processor/EmberFinish.h"

#ifndef TOVREL_VARIANT_INDEX
 #error "Each product defines the variant index it builds"
#endif

// The framework's plug-in client calls this once per instance; it is the only place a processor
// is created.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new EmberFinish (TOVREL_VARIANT_INDEX);
}
