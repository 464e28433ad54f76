#pragma once

#include <string>

// The bundles and preset files this build made for one product of the family, by its build
// target name; with TOVREL_INSTALLED_ROOT set, those of an installed package under that folder.
struct BuiltBundles
{
    std::string target;
    std::string vst3;
    std::string lv2;
    std::string vst3Presets;   // the folder of its factory presets as .vstpreset files
    std::string lv2Presets;    // its LV2 preset bundle

    static const BuiltBundles& of (const std::string& target);
};
