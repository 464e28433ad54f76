#pragma once

#include "processor/chain/WideKernels.h"

#include <string>
#include <vector>

// The wide path's instruction sets this machine has, and their names for messages and keys.
inline std::vector<wide::InstructionSet> supportedSets()
{
    std::vector<wide::InstructionSet> sets;
    for (auto set : { wide::InstructionSet::sse2, wide::InstructionSet::avx2 })
        if (wide::isSupported (set))
            sets.push_back (set);
    return sets;
}

inline std::string nameOf (wide::InstructionSet set)
{
    return set == wide::InstructionSet::avx2 ? "avx2" : "sse2";
}
