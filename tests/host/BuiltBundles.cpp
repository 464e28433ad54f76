#include "tests/host/BuiltBundles.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace
{
// The same product as the package installs it, under root (the usr/ folder of an unpacked
// package): the bundles in lib/vst3 and lib/lv2, the VST3 presets in the system preset folder.
BuiltBundles installedUnder (const std::filesystem::path& root, const BuiltBundles& built)
{
    const auto name = std::filesystem::path (built.vst3).stem().string();
    return { built.target, (root / "lib/vst3" / (name + ".vst3")).string(),
             (root / "lib/lv2" / (name + ".lv2")).string(), (root / "share/vst3/presets/Tovrel" / name).string(),
             (root / "lib/lv2" / (name + " Presets.lv2")).string() };
}

std::vector<BuiltBundles> bundlesToTest()
{
    std::vector<BuiltBundles> built {
#include "BuiltBundles.inc"
    };

    // Set by the package check, to run the host tests on what users install.
    if (const char* root = std::getenv ("TOVREL_INSTALLED_ROOT"))
        for (auto& row : built)
            row = installedUnder (root, row);

    return built;
}
}   // namespace

const BuiltBundles& BuiltBundles::of (const std::string& target)
{
    static const std::vector<BuiltBundles> built = bundlesToTest();

    for (const auto& row : built)
        if (row.target == target)
            return row;

    throw std::invalid_argument ("no bundles built for " + target);
}
