#include "tests/host/BuiltBundles.h"

#include <stdexcept>
#include <vector>

const BuiltBundles& BuiltBundles::of (const std::string& target)
{
    static const std::vector<BuiltBundles> built {
#include "BuiltBundles.inc"
    };

    for (const auto& row : built)
        if (row.target == target)
            return row;

    throw std::invalid_argument ("no bundles built for " + target);
}
