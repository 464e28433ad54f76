#pragma once

#include "processor/SectionTerms.h"

#include <cstddef>

// The wide path of the sections: the stateless parts of each section (the saturations, the level
// terms, the gains) over a run of oversampled steps of one channel, several steps per SIMD register.
// The recursive parts (one-pole followers and biquads) run step by step beforehand in the chain and
// leave their values in traces that these kernels read. Every kernel evaluates the section formulas
// with the same single-precision operations in the same order as the scalar functions of
// Sections.h, and its tanh follows the C library's tanhf step for step, so on this platform (glibc)
// the wide path gives the scalar path's results bit for bit. One exception buys the Tape product its
// speed: where Tape's output reaches the chain's output through no recursive section and no gain
// above 1, Tape may take an approximate tanh (within 4e-7), which keeps it within 1e-6 of the
// scalar path there.
//
// Kernels are compiled once per instruction set (xsimd, header-only) and picked at run time, so the
// plug-in runs on any x86-64 and uses AVX2 where the machine has it.
namespace wide
{
// Steps per tile: the chain cuts an oversampled block into tiles of at most this many steps.
constexpr size_t tileSteps = 128;
using Lane = float[tileSteps];

// Per-step amounts and terms of one tile while a ramp runs, one lane per step. A section's step
// runs only where its amount is above 0; elsewhere the kernels leave the sample as it is.
struct TapeLanes { alignas (64) Lane amount, drive, makeupOverDrive, dryReturn, approximate; };
struct BodyLanes { alignas (64) Lane amount, lowMix, bandMix; };
struct DensityLanes { alignas (64) Lane amount, levelGain, toneGain, lift, compensation; };
struct SheenLanes { alignas (64) Lane amount, excite, dry, band; };
struct AttackLanes { alignas (64) Lane amount, c, s, z, b, softLimit, d3Scale, d2Scale, d4Scale, extraScale; };

// What Attack's recursion leaves for one channel: the two envelopes after the step's update, the
// level follower before it, and the chain input.
struct AttackTrace
{
    const float* fast;
    const float* slow;
    const float* levelBefore;
    const float* input;
};

// y is the running sample of one channel, processed in place; the traces and lanes are indexed
// from the tile's first step and padded to tileSteps.
struct Kernels
{
    const char* name;

    // Tape with the exact tanh, with the approximate one, and per step with either (where the
    // lane `approximate` is above 0).
    void (*tape) (const TapeTerms&, float* y, size_t n);
    void (*tapeApproximate) (const TapeTerms&, float* y, size_t n);
    void (*tapeSteps) (const TapeLanes&, float* y, size_t n);

    // Body's input is the chain input, which y holds on entry.
    void (*body) (const BodyTerms&, const float* low, const float* band, float* y, size_t n);
    void (*bodySteps) (const BodyLanes&, const float* low, const float* band, float* y, size_t n);

    void (*density) (const DensityTerms&, const float* tone, float* y, size_t n);
    void (*densitySteps) (const DensityLanes&, const float* tone, float* y, size_t n);

    void (*sheen) (const SheenTerms&, const float* high, const float* band, float* y, size_t n);
    void (*sheenSteps) (const SheenLanes&, const float* high, const float* band, float* y, size_t n);

    void (*attack) (const AttackTerms&, const AttackTrace&, float* y, size_t n);
    void (*attackSteps) (const AttackLanes&, const AttackTrace&, float* y, size_t n);

    // The amount terms of a ramp's steps from the lanes' amounts (the first n steps, padded to whole
    // registers); Density's compensation excepted, which takes the C library's power.
    void (*tapeTerms) (TapeLanes&, size_t n);
    void (*bodyTerms) (BodyLanes&, size_t n);
    void (*densityTerms) (DensityLanes&, size_t n);
    void (*sheenTerms) (SheenLanes&, size_t n);
    void (*attackTerms) (AttackLanes&, size_t n);

    // The two vector tanh alone, for the accuracy tests.
    void (*tanh) (const float* in, float* out, size_t n);
    void (*approximateTanh) (const float* in, float* out, size_t n);
};

enum class InstructionSet { sse2, avx2 };

bool isSupported (InstructionSet) noexcept;
const Kernels& kernelsFor (InstructionSet) noexcept;

// AVX2 with FMA where the processor and the system support them, else SSE2 (every x86-64).
InstructionSet bestInstructionSet() noexcept;
} // namespace wide
