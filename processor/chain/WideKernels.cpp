#include "processor/chain/WideKernels.h"

namespace wide
{
// The only symbols of the per-instruction-set files.
const Kernels& sse2Kernels() noexcept;
const Kernels& avx2Kernels() noexcept;

bool isSupported (InstructionSet set) noexcept
{
    switch (set)
    {
        case InstructionSet::sse2:
            return true;
        // The builtins also check that the system saves the wide registers.
        case InstructionSet::avx2:
            return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }
    return false;
}

const Kernels& kernelsFor (InstructionSet set) noexcept
{
    return set == InstructionSet::avx2 ? avx2Kernels() : sse2Kernels();
}

InstructionSet bestInstructionSet() noexcept
{
    return isSupported (InstructionSet::avx2) ? InstructionSet::avx2 : InstructionSet::sse2;
}
}   // namespace wide
