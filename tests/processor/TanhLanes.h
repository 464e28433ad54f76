#pragma once

#include "processor/chain/WideKernels.h"

#include <cstddef>

// The sections' two tanh alone, over n values, compiled for each instruction set the way the
// chain's kernel files are, so the accuracy tests can hold every set to the scalar one.
struct TanhLanes
{
    void (*exact) (const float* in, float* out, size_t n);
    void (*approximate) (const float* in, float* out, size_t n);
};

const TanhLanes& tanhLanesFor (wide::InstructionSet) noexcept;
