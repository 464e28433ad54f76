#pragma once

#include <cstddef>

namespace chain
{
// The chain works on an oversampled block in tiles of at most tileSteps steps, for at most two
// channels. A lane holds one value per step of a tile, aligned for the widest register.
constexpr size_t tileSteps = 128;
constexpr size_t maxChannels = 2;

struct alignas (64) Lane
{
    float step[tileSteps];
};
}   // namespace chain
