#pragma once

namespace chain
{
// The chain's stages in per-sample order, written once for both run paths (SteadyPipeline over a
// block's tiles, RampTile over one tile while a ramp runs):
//   1. the input gain;
//   2. the chain input kept, for the sections that compare the running sample with it;
//   3. the running sections in slot order (sections::ChainOrder), each its recursion, then its
//      shaping;
//   4. the output gain, with the loudness compensation of the sections that have one.
// A run path's pass says how each stage works over its tiles; a new stage goes here, and a pass
// without it does not compile.
template <class Pass>
void runStagesInOrder (Pass& pass) noexcept
{
    pass.applyInputGain();
    pass.keepChainInput();
    pass.runSections();
    pass.applyOutputGain();
}
}   // namespace chain
