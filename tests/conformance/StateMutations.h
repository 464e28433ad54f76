#pragma once

#include <juce_core/juce_core.h>

#include <random>

// Damaged copies of a saved state block, as torn files, bad disks and buggy hosts make them: a
// truncation, flipped bits, overwritten, inserted or deleted bytes, a parameter value replaced by
// odd text (with the length field kept consistent, so the block stays readable), or random bytes
// altogether. Which damage, and where, comes from the generator.
juce::MemoryBlock mutate (const juce::MemoryBlock& original, std::mt19937& random);
