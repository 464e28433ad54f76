#pragma once

#include "processor/ChainCoefficients.h"
#include "processor/ChainFilters.h"
#include "processor/ChannelState.h"
#include "processor/LinearSmoother.h"
#include "processor/SectionTable.h"
#include "processor/Sections.h"
#include "processor/WideSections.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The oversampled part of the chain: the seven slot smoothers, the input gain, the five sections
// in slot order (Body, Density, Tape, Sheen, Attack) and the output gain, for one or two channels.
//
// Two paths compute the same chain. process() is the one the processor runs: it cuts the block into
// tiles and runs each section over a whole tile at a time, its recursive parts step by step and its
// stateless parts several steps per SIMD register (WideSections.h); without a ramp the sections
// form a pipeline over the tiles, so that their recursions share one loop. processReference() is
// the exact scalar path, one step and one channel at a time through the functions of Sections.h.
// The tests hold the first to the second: bit for bit, but for the Tape product's approximate tanh
// (within 1e-6). A chain runs one path or the other: each has its own filter state.
class SignalChain
{
public:
    using SlotValues = std::array<float, numSlots>;
    static constexpr size_t maxChannels = 2;

    SignalChain() noexcept;

    // Designs coefficients and filters at four times sampleRate, zeroes the channel state and
    // snaps the smoothers to the present slot values, so the first block starts without a ramp.
    void prepare (double sampleRate, const SlotValues& present);

    // Starts a 25 ms ramp for every slot whose value moved.
    void setTargets (const SlotValues& values) noexcept;

    // Runs the chain in place over an oversampled block of at most two channels (the wide path).
    void process (const juce::dsp::AudioBlock<float>& oversampled) noexcept;

    // The same through the exact scalar path, step by step: the reference the wide path is held to.
    void processReference (const juce::dsp::AudioBlock<float>& oversampled) noexcept;

    // The wide path's instruction set: the best the machine has unless a test picks another.
    // Returns false, changing nothing, where the machine lacks it.
    bool useInstructionSet (wide::InstructionSet set) noexcept;
    const char* instructionSetName() const noexcept { return kernels->name; }

    const LinearSmoother& slotSmoother (int slot) const noexcept { return slotSmoothers[(size_t) slot]; }
    const ChannelState& channelState (size_t channel) const noexcept { return channelStates[channel]; }
    const ChainCoefficients& coefficients() const noexcept { return chainCoefficients; }
    const ChainFilters& filters() const noexcept { return chainFilters; }

private:
    // Everything a step needs that depends only on the smoothed slot values, shared by the channels.
    // Only the terms of the sections that run are kept up to date.
    struct StepTerms
    {
        SlotValues amounts {};
        float inputGain = 1.0f;
        float outputGain = 1.0f;
        TapeTerms tape {};
        BodyTerms body {};
        DensityTerms density {};
        SheenTerms sheen {};
        AttackTerms attack {};
    };

    // One tile of the wide path: per-step terms while a ramp runs, and each channel's chain input
    // and traces of the recursive parts.
    struct Tile
    {
        using Lane = wide::Lane;

        bool ramping = false;
        std::array<bool, numSlots> runs {};   // the slot's section runs at some step of the tile
        bool tapeApproximate = false;         // while no ramp runs: Tape may take the approximate tanh
        alignas (64) Lane inputGain, outputGain;
        wide::TapeLanes tape;
        wide::BodyLanes body;
        wide::DensityLanes density;
        wide::SheenLanes sheen;
        wide::AttackLanes attack;

        struct Trace { alignas (64) Lane input, low, band, tone, high, sheenBand, fast, slow, level; };
        std::array<Trace, maxChannels> channels;

        // The steady path keeps each tile's chain input until Attack's stage reaches it, at most
        // four tiles later.
        static constexpr size_t inputRingTiles = 8;
        struct InputRing { alignas (64) Lane tiles[inputRingTiles]; };
        std::array<InputRing, maxChannels> attackInputs;
    };

    // Where one stage of the steady path works in the present round: its tile's samples.
    struct StageTile
    {
        bool active = false;
        size_t length = 0;
        float* y[maxChannels] {};
        const float* input[maxChannels] {};   // Attack: the tile's chain input
    };
    enum StageSlot { bodyStage, densityStage, tapeStage, sheenStage, attackStage, numStageSlots };

    bool anySmootherRamping() const noexcept;
    void advanceSmoothers() noexcept;
    void updateStepTerms() noexcept;
    float processSample (size_t channel, float sample) noexcept;
    bool runs (int slot) const noexcept { return terms.amounts[(size_t) slot] > 0.0f; }

    bool tapeMayApproximate() const noexcept;
    void processSteady (float* const* channels, size_t numChannels, size_t steps) noexcept;
    template <size_t numChannels, unsigned sections>
    void steadyRecursions (const std::array<StageTile, numStageSlots>& stages) noexcept;
    void steadyRecursionsStereo (const std::array<StageTile, numStageSlots>& stages) noexcept;
    void steadyWide (int slot, const StageTile& stage, size_t numChannels, bool approximateTape) noexcept;
    void prepareTile (size_t steps) noexcept;
    void processTile (float* const* channels, size_t numChannels, size_t steps) noexcept;
    void runBody (float* const* y, size_t numChannels, size_t steps) noexcept;
    void runDensity (float* const* y, size_t numChannels, size_t steps) noexcept;
    void runTape (float* const* y, size_t numChannels, size_t steps) noexcept;
    void runSheen (float* const* y, size_t numChannels, size_t steps) noexcept;
    void runAttack (float* const* y, size_t numChannels, size_t steps) noexcept;

    std::array<LinearSmoother, numSlots> slotSmoothers;
    std::array<ChannelState, maxChannels> channelStates;
    ChainFilters chainFilters;
    ChainCoefficients chainCoefficients;
    StepTerms terms;
    bool termsStale = true;

    const wide::Kernels* kernels;
    Tile tile;
};
