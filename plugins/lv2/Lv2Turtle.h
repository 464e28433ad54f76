#pragma once

#include "plugins/lv2/Lv2Identity.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

// The Turtle files of a product's LV2 bundle, written at build time from the processor itself, so
// the ports' symbols, names, ranges and defaults are the parameters' own.
struct Lv2Bundle
{
    Lv2Identity identity;
    std::string name, company, binary;   // binary: the library's file name inside the bundle
    int majorVersion = 1, minorVersion = 0, patchVersion = 0;

    std::string manifestTtl() const;
    std::string pluginTtl (juce::AudioProcessor&) const;
    std::string uiTtl (juce::AudioProcessor&) const;
};
