#pragma once

// The sections' shaping and amount terms over a tile, several steps per register. Compiled once
// per instruction set (WideKernelsSse2.cpp, WideKernelsAvx2.cpp) from the same templates as the
// scalar step (processor/sections/), so the results agree bit for bit on every set; the one
// exception is the approximate tanh, which the chain asks for only where its error cannot grow
// on the way out (Tape with nothing after it that has a memory or a gain above 1).
//
// Kernels are picked at run time, so the plug-in runs on any x86-64 and uses AVX2 where the
// machine has it.

#include "processor/interface/SectionRegistry.h"
#include "processor/chain/Lane.h"
#include "processor/sections/LaneMemo.h"

#include <array>

namespace wide
{
using chain::Lane;

// One section's kernels. y is one channel's running sample, processed in place over n steps;
// trace holds the section's trace lanes for that channel and x the channel's chain input, both
// indexed from the tile's first step. Only plain floats and lanes cross: the sections' own types
// differ between the instruction sets' files (processor/sections/LaneAbi.h).
struct SectionKernels
{
    // With the amount terms held for the whole tile (Term::size values), with the exact or the
    // approximate tanh.
    void (*shape) (const float* terms, const Lane* trace, const float* x, float* y, size_t n);
    void (*shapeApproximate) (const float* terms, const Lane* trace, const float* x, float* y, size_t n);

    // With per-step terms (Term::size lanes): a step runs only where its amount is above 0, and
    // takes the approximate tanh where approximate (if given) is above 0.
    void (*shapeSteps) (const Lane& amount, const Lane* terms, const float* approximate, const Lane* trace,
                        const float* x, float* y, size_t n);

    // The per-step terms from the per-step amounts, for n steps padded to whole registers.
    void (*termsSteps) (const Lane& amount, Lane* terms, size_t n, lanes::LaneMemo& memo);
};

struct Kernels
{
    std::array<SectionKernels, numSections> sections;   // in processing order

    template <class Section>
    const SectionKernels& of() const noexcept
    {
        return sections[(size_t) (sectionInfo (Section::id).slot - firstSectionSlot)];
    }
};

enum class InstructionSet
{
    sse2,
    avx2
};

bool isSupported (InstructionSet) noexcept;
const Kernels& kernelsFor (InstructionSet) noexcept;

// AVX2 with FMA where the processor and the system support them, else SSE2 (every x86-64).
InstructionSet bestInstructionSet() noexcept;
}   // namespace wide
