#pragma once

#include <string>

// The bundles this build made for one product of the family, by its build target name.
struct BuiltBundles
{
    std::string target;
    std::string vst3;
    std::string lv2;

    static const BuiltBundles& of (const std::string& target);
};
