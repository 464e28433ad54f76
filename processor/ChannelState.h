#pragma once

// The per-channel memory of the sections: their one-pole followers. Filters live in ChainFilters.
struct ChannelState
{
    float bodyLow = 0.0f;       // Body's 135 Hz low-pass
    float attackFast = 0.0f;    // Attack's 1.2 ms envelope
    float attackSlow = 0.0f;    // Attack's 35 ms envelope
    float attackLevel = 0.0f;   // Attack's 15 ms envelope of the chain input level
    float densityTone = 0.0f;   // Density's 4100 Hz low-pass
};
