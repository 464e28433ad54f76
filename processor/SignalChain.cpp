/*
 * Carries oversampled audio in place through the input gain, the running sections and the output
 * gain. prepare() must come first; setTargets() then gives the smoothers new goals.
 * processReference() is the exact scalar path, sample by sample. process() works in short tiles,
 * where a recursive loop fills per-channel traces and the kernels finish the samples from them;
 * blocks without a ramp go through the pipelined processSteady(), others through prepareTile() and
 * processTile(). Both paths share smoothers, terms and envelope states but keep separate biquad
 * states, so one stream has to stay on one path.
 */
#include "processor/SignalChain.h"

#include "processor/Decibels.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

namespace
{
// prepare() receives the host rate, while the blocks passed to the processing methods already hold
// four steps per host sample. Every coefficient and ramp length is therefore derived from the
// multiplied rate.
constexpr double oversamplingFactor = 4.0;
constexpr double rampSeconds = 0.025;

// These must agree with the slots in sectionTable. They also have to stay consecutive, since
// several loops run from bodySlot to attackSlot and the steady path uses slot minus bodySlot as an
// array index.
constexpr int bodySlot = 1, densitySlot = 2, tapeSlot = 3, sheenSlot = 4, attackSlot = 5;

// The output gain's level in dB: Attack carries its loudness compensation there, whether or not
// it runs.
float outputLevel (float output, float attack) noexcept
{
    // With output at 0 dB, an attack of 0.4 gives -1.08 dB. At 0.75 the second term has reached
    // its full 1.55 dB, so the level is -0.475 dB, and at 1 it is -1.15 dB.
    return output - 2.7f * attack + 1.55f * clamp01 ((attack - 0.4f) / 0.35f);
}

// Tape's error with the approximate tanh (within 1e-6) stays as it is only while nothing with a
// memory follows it (Sheen's filters, Attack's envelopes) and no gain above 1 scales it up.
bool tapeMayApproximate (float sheen, float attack, float outputGain) noexcept
{
    // Sheen at 0, Attack at 0 and a gain of exactly 1 allow the approximation; a Sheen amount of
    // 0.01 or a gain of 1.1 rules it out.
    return ! (sheen > 0.0f) && ! (attack > 0.0f) && outputGain <= 1.0f;
}

// decibelsToGain, without the power where the level is 0 dB: there it is exactly 1 either way.
float gainOf (float decibels) noexcept
{
    return decibels == 0.0f ? 1.0f : decibelsToGain (decibels);
}

// Whether a section's step runs: always while the terms hold for the whole tile, else where the
// step's amount is above 0.
struct StepRuns
{
    const float* amount;   // nullptr while the terms hold for the whole tile

    bool operator() (size_t j) const noexcept { return amount == nullptr || amount[j] > 0.0f; }
};

//==============================================================================
// The recursive parts of the sections, step by step, for one or two channels at once (two
// independent recursions in one loop keep the processor busy while each waits for its last step).
// Each leaves the values the wide parts need in the channel's trace.

template <size_t numChannels, class Trace>
void bodyRecursion (float* const* y, std::array<Trace, 2>& traces, std::array<ChannelState, 2>& states,
                    std::array<FlatBiquad, 2>& bandPasses, float coefficient, StepRuns runs, size_t steps) noexcept
{
    // The state is worked on in local copies and written back after the loop, so the next tile
    // carries on where this one stopped. A step that does not run changes neither the state nor
    // its trace entries, just as the scalar path skips the whole section there.
    float low[numChannels];
    FlatBiquad band[numChannels];
    for (size_t ch = 0; ch < numChannels; ++ch)
        low[ch] = states[ch].bodyLow, band[ch] = bandPasses[ch];

    for (size_t j = 0; j < steps; ++j)
        if (runs (j))
            for (size_t ch = 0; ch < numChannels; ++ch)
            {
                // The follower and the band-pass both take the section's untouched input. This
                // loop has to finish before the kernel runs, because the kernel overwrites y with
                // the section's output.
                const float x = y[ch][j];
                follow (low[ch], x, coefficient);
                traces[ch].low[j] = low[ch];
                traces[ch].band[j] = band[ch].process (x);
            }

    for (size_t ch = 0; ch < numChannels; ++ch)
        states[ch].bodyLow = low[ch], bandPasses[ch] = band[ch];
}

template <size_t numChannels, class Trace>
void densityRecursion (float* const* y, std::array<Trace, 2>& traces, std::array<ChannelState, 2>& states,
                       float coefficient, StepRuns runs, size_t steps) noexcept
{
    float tone[numChannels];
    for (size_t ch = 0; ch < numChannels; ++ch)
        tone[ch] = states[ch].densityTone;

    for (size_t j = 0; j < steps; ++j)
        if (runs (j))
            for (size_t ch = 0; ch < numChannels; ++ch)
            {
                // The follower tracks the input of Density, before its boost, and the trace holds
                // the value after the update, the same one processDensity() subtracts from the
                // boosted sample.
                follow (tone[ch], y[ch][j], coefficient);
                traces[ch].tone[j] = tone[ch];
            }

    for (size_t ch = 0; ch < numChannels; ++ch)
        states[ch].densityTone = tone[ch];
}

template <size_t numChannels, class Trace>
void sheenRecursion (float* const* y, std::array<Trace, 2>& traces, std::array<FlatBiquad, 2>& highPasses,
                     std::array<FlatBiquad, 2>& bandPasses, StepRuns runs, size_t steps) noexcept
{
    // Both filters are fed the same input side by side, not one through the other. Copying a
    // FlatBiquad brings its coefficients and its state along, and copying it back afterwards
    // stores the advanced state.
    FlatBiquad high[numChannels], band[numChannels];
    for (size_t ch = 0; ch < numChannels; ++ch)
        high[ch] = highPasses[ch], band[ch] = bandPasses[ch];

    for (size_t j = 0; j < steps; ++j)
        if (runs (j))
            for (size_t ch = 0; ch < numChannels; ++ch)
            {
                const float v = y[ch][j];
                traces[ch].high[j] = high[ch].process (v);
                traces[ch].sheenBand[j] = band[ch].process (v);
            }

    for (size_t ch = 0; ch < numChannels; ++ch)
        highPasses[ch] = high[ch], bandPasses[ch] = band[ch];
}

template <size_t numChannels, class Trace>
void attackRecursion (float* const* y, std::array<Trace, 2>& traces, std::array<ChannelState, 2>& states,
                      const ChainCoefficients& k, StepRuns runs, size_t steps) noexcept
{
    float fast[numChannels], slow[numChannels], level[numChannels];
    for (size_t ch = 0; ch < numChannels; ++ch)
        fast[ch] = states[ch].attackFast, slow[ch] = states[ch].attackSlow, level[ch] = states[ch].attackLevel;

    for (size_t j = 0; j < steps; ++j)
        if (runs (j))
            for (size_t ch = 0; ch < numChannels; ++ch)
            {
                // The envelopes follow the magnitude of the running sample, which the sections
                // before Attack have already changed. Both are traced after their update.
                const float v = std::abs (y[ch][j]);
                follow (fast[ch], v, k.attackFast);
                follow (slow[ch], v, k.attackSlow);
                traces[ch].fast[j] = fast[ch];
                traces[ch].slow[j] = slow[ch];

                // The level history is read before this step's update.
                traces[ch].level[j] = level[ch];
                // The level follows the chain input instead of the running sample, so the input
                // trace has to be filled before this loop starts; processTile() does that ahead of
                // the first section.
                follow (level[ch], std::abs (traces[ch].input[j]), k.attackLevel);
            }

    for (size_t ch = 0; ch < numChannels; ++ch)
        states[ch].attackFast = fast[ch], states[ch].attackSlow = slow[ch], states[ch].attackLevel = level[ch];
}
} // namespace

// The chain keeps just a pointer to a kernel table, chosen once here for the best instruction set,
// so the processing methods need no further check of the processor.
SignalChain::SignalChain() noexcept
    : kernels (&wide::kernelsFor (wide::bestInstructionSet()))
{
}

// Replaces the kernel table chosen by the constructor. An unsupported set returns false and leaves
// the current table in use, so the chain can go on processing either way.
bool SignalChain::useInstructionSet (wide::InstructionSet set) noexcept
{
    if (! wide::isSupported (set))
        return false;

    kernels = &wide::kernelsFor (set);
    return true;
}

// Starts the chain afresh for a host rate: envelope states are zeroed, coefficients and filters
// are designed for the oversampled rate, and each smoother is reset with the present value of its
// slot. Call it again whenever the rate changes, since everything derived here depends on it.
void SignalChain::prepare (double sampleRate, const SlotValues& present)
{
    const double fs4 = oversamplingFactor * sampleRate;

    channelStates = {};
    chainCoefficients = ChainCoefficients::forOversampledRate (fs4);
    chainFilters.design (fs4);

    // The ramp length counts oversampled steps and is rounded down. At 48000 Hz the chain runs at
    // 192000 steps per second, so 25 ms make 4800 steps.
    const int rampLength = (int) std::floor (fs4 * rampSeconds);
    for (size_t slot = 0; slot < slotSmoothers.size(); ++slot)
        slotSmoothers[slot].reset (rampLength, present[slot]);

    // The cached terms still belong to the earlier amounts. The flag makes the next block without
    // a ramp compute them anew; a block with a ramp refreshes them anyway.
    termsStale = true;
}

// Hands each smoother its new goal and computes no terms. While a ramp runs, the processing paths
// refresh the terms themselves, which is why termsStale is not touched. Call it between blocks:
// both paths count on the targets standing still once they have found no ramp.
void SignalChain::setTargets (const SlotValues& values) noexcept
{
    for (size_t slot = 0; slot < slotSmoothers.size(); ++slot)
        slotSmoothers[slot].setTarget (values[slot]);
}

// One moving smoother is enough to make a block or tile take the ramping route, even if it is just
// a gain and all section amounts stand still.
bool SignalChain::anySmootherRamping() const noexcept
{
    return std::any_of (slotSmoothers.begin(), slotSmoothers.end(), [] (const auto& s) { return s.isRamping(); });
}

// Every smoother moves one step, whether or not its stage runs.
void SignalChain::advanceSmoothers() noexcept
{
    for (auto& smoother : slotSmoothers)
        smoother.advance();
}

// Rebuilds the shared terms from the smoothers' current values without moving them. A section that
// does not run keeps its old terms, so terms may be read only behind a check that the section
// runs.
void SignalChain::updateStepTerms() noexcept
{
    for (size_t slot = 0; slot < slotSmoothers.size(); ++slot)
        terms.amounts[slot] = slotSmoothers[slot].value();

    // Only the sections that run at this step need their terms.
    if (runs (bodySlot))
        terms.body = BodyTerms::forAmount (terms.amounts[bodySlot]);
    if (runs (densitySlot))
        terms.density = DensityTerms::forAmount (terms.amounts[densitySlot]);
    if (runs (tapeSlot))
        terms.tape = TapeTerms::forAmount (terms.amounts[tapeSlot]);
    if (runs (sheenSlot))
        terms.sheen = SheenTerms::forAmount (terms.amounts[sheenSlot]);
    if (runs (attackSlot))
        terms.attack = AttackTerms::forAmount (terms.amounts[attackSlot]);

    // Both gain slots hold decibels. The output gain depends on the Attack amount as well, so a
    // ramp on Attack moves it even while the output slot rests.
    terms.inputGain = gainOf (terms.amounts[inputSlot]);
    terms.outputGain = gainOf (outputLevel (terms.amounts[outputSlot], terms.amounts[attackSlot]));

    termsStale = false;
}

//==============================================================================
// The exact scalar path.

void SignalChain::processReference (const juce::dsp::AudioBlock<float>& oversampled) noexcept
{
    // Channels beyond maxChannels are left as they came in, since there is no state for them.
    const size_t channels = std::min (oversampled.getNumChannels(), maxChannels);
    const size_t steps = oversampled.getNumSamples();
    size_t j = 0;

    // While a ramp runs, every step has its own terms, shared by the channels.
    for (; j < steps && anySmootherRamping(); ++j)
    {
        // The smoothers move before the terms are taken, so the first step of a ramp already uses
        // a changed value. The advance belongs to the step and not to the channel: inside the
        // channel loop, a stereo signal would ramp twice as fast.
        advanceSmoothers();
        updateStepTerms();

        for (size_t ch = 0; ch < channels; ++ch)
        {
            float& sample = oversampled.getChannelPointer (ch)[j];
            sample = processSample (ch, sample);
        }
    }

    // Targets change only between chunks, so once no ramp runs the terms hold for the rest of
    // the block and each channel can run through it on its own.
    if (termsStale)
        updateStepTerms();

    // Goes on from j, the first step the ramp loop left over. If the ramp lasts through the whole
    // block j equals steps and nothing remains; with no ramp at all j is 0 and the whole block is
    // handled here.
    for (size_t ch = 0; ch < channels; ++ch)
    {
        float* samples = oversampled.getChannelPointer (ch);
        for (size_t k = j; k < steps; ++k)
            samples[k] = processSample (ch, samples[k]);
    }
}

// Runs one sample through the sections in slot order. The filters and envelopes move on with each
// call, so a channel's samples must come in time order and once each.
forcedinline float SignalChain::processSample (size_t ch, float sample) noexcept
{
    auto& state = channelStates[ch];
    // x keeps the sample as it enters the chain, after the input gain, because Attack needs it
    // next to y after the other sections have changed y.
    const float x = sample * terms.inputGain;
    float y = x;

    if (runs (bodySlot))
        y = processBody (state, chainFilters.bodyBandPass[ch], chainCoefficients, terms.body, y);
    if (runs (densitySlot))
        y = processDensity (state, chainCoefficients, terms.density, y);
    if (runs (tapeSlot))
        y = processTape (terms.tape, y);
    if (runs (sheenSlot))
        y = processSheen (chainFilters.sheenHighPass[ch], chainFilters.sheenBandPass[ch], terms.sheen, y);
    if (runs (attackSlot))
        y = processAttack (state, chainCoefficients, terms.attack, x, y);

    return y * terms.outputGain;
}

//==============================================================================
// The wide path: tile by tile, section by section. A section's state depends only on its own input,
// so running each section over the whole tile before the next computes what the step-by-step order
// computes.

void SignalChain::process (const juce::dsp::AudioBlock<float>& oversampled) noexcept
{
    // Chooses the route for the block. With no ramp at the start the whole block goes to
    // processSteady(). Otherwise it is cut into tiles, and those after the end of the ramp still
    // go through processTile(), using the steady terms, until the block is done.
    const size_t channels = std::min (oversampled.getNumChannels(), maxChannels);
    const size_t steps = oversampled.getNumSamples();

    // Targets change only between blocks: with no ramp running now, the terms hold for the block.
    if (! anySmootherRamping())
    {
        if (termsStale)
            updateStepTerms();

        float* y[maxChannels] = {};
        for (size_t ch = 0; ch < channels; ++ch)
            y[ch] = oversampled.getChannelPointer (ch);
        processSteady (y, channels, steps);
        return;
    }

    for (size_t start = 0; start < steps; start += wide::tileSteps)
    {
        // The last tile takes what is left, so a block of two and a half tiles is processed as two
        // full ones and a half one. Each tile must be prepared before it is processed, because
        // preparing it moves the smoothers and fills the terms.
        const size_t length = std::min (wide::tileSteps, steps - start);
        float* y[maxChannels] = {};
        for (size_t ch = 0; ch < channels; ++ch)
            y[ch] = oversampled.getChannelPointer (ch) + start;

        prepareTile (length);
        processTile (y, channels, length);
    }
}

bool SignalChain::tapeMayApproximate() const noexcept
{
    // The leading :: picks the free function of the same name, which this member would otherwise
    // hide. The terms must be up to date when this is called.
    return ::tapeMayApproximate (terms.amounts[sheenSlot], terms.amounts[attackSlot], terms.outputGain);
}

// The amounts and terms of the tile's steps: once for the tile while no ramp runs, else step by
// step, where only the sections that run at a step get their terms computed.
void SignalChain::prepareTile (size_t steps) noexcept
{
    // Decided once for the tile, before any smoother moves. A ramp that ends inside the tile
    // leaves the flag set, so the remaining steps still read the per-step arrays, and the next
    // tile is the first that can be steady.
    tile.ramping = anySmootherRamping();

    if (! tile.ramping)
    {
        if (termsStale)
            updateStepTerms();
        for (int slot = bodySlot; slot <= attackSlot; ++slot)
            tile.runs[(size_t) slot] = runs (slot);
        tile.tapeApproximate = tapeMayApproximate();
        return;
    }

    // The smoothers step by step (their sums must accumulate as in the scalar path), the gains with
    // a power only where the level moved; then each running section's terms for all the steps at
    // once (WideSections.h), and Density's compensation step by step.
    tile.runs = {};
    // These remember the last level and its gain. If just the Body amount ramps while the input
    // slot rests at 3 dB, the power for the input gain is computed once per tile and the result is
    // reused for the other steps.
    float lastInput = 0.0f, lastInputGain = 1.0f, lastLevel = 0.0f, lastOutputGain = 1.0f;
    for (size_t j = 0; j < steps; ++j)
    {
        advanceSmoothers();
        const auto value = [this] (int slot) { return slotSmoothers[(size_t) slot].value(); };

        const float input = value (inputSlot);
        if (input != lastInput || j == 0)
            lastInput = input, lastInputGain = gainOf (input);
        tile.inputGain[j] = lastInputGain;

        // Attack is read before the output level because it takes part in it: either one moving
        // gives a new level and so a new gain.
        const float attack = value (attackSlot);
        const float level = outputLevel (value (outputSlot), attack);
        if (level != lastLevel || j == 0)
            lastLevel = level, lastOutputGain = gainOf (level);
        tile.outputGain[j] = lastOutputGain;

        tile.body.amount[j] = value (bodySlot);
        tile.density.amount[j] = value (densitySlot);
        tile.tape.amount[j] = value (tapeSlot);
        tile.sheen.amount[j] = value (sheenSlot);
        tile.attack.amount[j] = attack;

        // A section counts as running in this tile if its amount is above 0 at one step or more.
        // An amount that ramps from 0.1 down to 0 halfway through still runs the section, and the
        // per-step amounts then pick out the steps that count.
        tile.runs[bodySlot] = tile.runs[bodySlot] || tile.body.amount[j] > 0.0f;
        tile.runs[densitySlot] = tile.runs[densitySlot] || tile.density.amount[j] > 0.0f;
        tile.runs[tapeSlot] = tile.runs[tapeSlot] || tile.tape.amount[j] > 0.0f;
        tile.runs[sheenSlot] = tile.runs[sheenSlot] || tile.sheen.amount[j] > 0.0f;
        tile.runs[attackSlot] = tile.runs[attackSlot] || attack > 0.0f;
    }

    if (tile.runs[bodySlot])
        kernels->bodyTerms (tile.body, steps);
    if (tile.runs[densitySlot])
    {
        kernels->densityTerms (tile.density, steps);
        // The power only where the amount moved.
        float lastAmount = 0.0f, lastCompensation = 1.0f;
        for (size_t j = 0; j < steps; ++j)
        {
            const float amount = tile.density.amount[j];
            if (amount != lastAmount || j == 0)
                lastAmount = amount, lastCompensation = DensityTerms::compensationFor (amount);
            tile.density.compensation[j] = lastCompensation;
        }
    }
    if (tile.runs[tapeSlot])
    {
        kernels->tapeTerms (tile.tape, steps);
        // The choice is made for each step and stored as 1 or 0 among the other per-step terms. It
        // needs the Sheen and Attack amounts and the output gain of the same step, so it has to
        // follow the smoother loop.
        for (size_t j = 0; j < steps; ++j)
            tile.tape.approximate[j] = ::tapeMayApproximate (tile.sheen.amount[j], tile.attack.amount[j], tile.outputGain[j])
                                           ? 1.0f : 0.0f;
    }
    if (tile.runs[sheenSlot])
        kernels->sheenTerms (tile.sheen, steps);
    if (tile.runs[attackSlot])
        kernels->attackTerms (tile.attack, steps);

    // The terms of the last step, for the steady tiles that follow.
    updateStepTerms();
}

// Takes a tile through the chain in place, each section reading what the one before it left in y.
// prepareTile() must have run for this same tile, since the flags, gains and per-step terms come
// from there.
void SignalChain::processTile (float* const* y, size_t numChannels, size_t steps) noexcept
{
    // Input gain (a gain of exactly 1 changes nothing).
    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        if (tile.ramping)
            for (size_t j = 0; j < steps; ++j)
                y[ch][j] *= tile.inputGain[j];
        else if (terms.inputGain != 1.0f)
            for (size_t j = 0; j < steps; ++j)
                y[ch][j] *= terms.inputGain;
    }

    // Attack compares the running sample with the chain input.
    if (tile.runs[attackSlot])
        for (size_t ch = 0; ch < numChannels; ++ch)
            std::copy (y[ch], y[ch] + steps, tile.channels[ch].input);

    // The calls follow the slot order 1 to 5, not the row order of sectionTable. Swapping two of
    // them changes the sound, because the sections are not linear.
    if (tile.runs[bodySlot])
        runBody (y, numChannels, steps);
    if (tile.runs[densitySlot])
        runDensity (y, numChannels, steps);
    if (tile.runs[tapeSlot])
        runTape (y, numChannels, steps);
    if (tile.runs[sheenSlot])
        runSheen (y, numChannels, steps);
    if (tile.runs[attackSlot])
        runAttack (y, numChannels, steps);

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        if (tile.ramping)
            for (size_t j = 0; j < steps; ++j)
                y[ch][j] *= tile.outputGain[j];
        else if (terms.outputGain != 1.0f)
            for (size_t j = 0; j < steps; ++j)
                y[ch][j] *= terms.outputGain;
    }
}

void SignalChain::runBody (float* const* y, size_t numChannels, size_t steps) noexcept
{
    // A null amount pointer tells the recursion to run each step. This is right for a steady tile,
    // whose single amount is above 0 whenever the section runs at all.
    const StepRuns stepRuns { tile.ramping ? tile.body.amount : nullptr };
    auto& bandPasses = chainFilters.flatBodyBandPass;
    if (numChannels == 2)
        bodyRecursion<2> (y, tile.channels, channelStates, bandPasses, chainCoefficients.bodyLowPass, stepRuns, steps);
    else
        bodyRecursion<1> (y, tile.channels, channelStates, bandPasses, chainCoefficients.bodyLowPass, stepRuns, steps);

    // The recursion has filled the traces for the whole tile, so the kernels can now compute the
    // output from them. The ramping kernel reads arrays with one entry per step, the steady one a
    // single set of terms.
    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        const auto& trace = tile.channels[ch];
        if (tile.ramping)
            kernels->bodySteps (tile.body, trace.low, trace.band, y[ch], steps);
        else
            kernels->body (terms.body, trace.low, trace.band, y[ch], steps);
    }
}

void SignalChain::runDensity (float* const* y, size_t numChannels, size_t steps) noexcept
{
    // Density follows the same pattern as Body: first the recursion over both channels, then one
    // kernel call per channel on the finished trace.
    const StepRuns stepRuns { tile.ramping ? tile.density.amount : nullptr };
    if (numChannels == 2)
        densityRecursion<2> (y, tile.channels, channelStates, chainCoefficients.densityTone, stepRuns, steps);
    else
        densityRecursion<1> (y, tile.channels, channelStates, chainCoefficients.densityTone, stepRuns, steps);

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        if (tile.ramping)
            kernels->densitySteps (tile.density, tile.channels[ch].tone, y[ch], steps);
        else
            kernels->density (terms.density, tile.channels[ch].tone, y[ch], steps);
    }
}

void SignalChain::runTape (float* const* y, size_t numChannels, size_t steps) noexcept
{
    // Tape has no memory, so no recursion or trace is needed. On a ramping tile the choice of tanh
    // travels in the per-step terms; on a steady tile one flag covers all steps.
    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        if (tile.ramping)
            kernels->tapeSteps (tile.tape, y[ch], steps);
        else if (tile.tapeApproximate)
            kernels->tapeApproximate (terms.tape, y[ch], steps);
        else
            kernels->tape (terms.tape, y[ch], steps);
    }
}

void SignalChain::runSheen (float* const* y, size_t numChannels, size_t steps) noexcept
{
    // Sheen's flat filters hold state between tiles, so a step that is skipped leaves them frozen,
    // and they pick up from there when the amount rises above 0 again.
    const StepRuns stepRuns { tile.ramping ? tile.sheen.amount : nullptr };
    auto& highPasses = chainFilters.flatSheenHighPass;
    auto& bandPasses = chainFilters.flatSheenBandPass;
    if (numChannels == 2)
        sheenRecursion<2> (y, tile.channels, highPasses, bandPasses, stepRuns, steps);
    else
        sheenRecursion<1> (y, tile.channels, highPasses, bandPasses, stepRuns, steps);

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        const auto& trace = tile.channels[ch];
        if (tile.ramping)
            kernels->sheenSteps (tile.sheen, trace.high, trace.sheenBand, y[ch], steps);
        else
            kernels->sheen (terms.sheen, trace.high, trace.sheenBand, y[ch], steps);
    }
}

void SignalChain::runAttack (float* const* y, size_t numChannels, size_t steps) noexcept
{
    const StepRuns stepRuns { tile.ramping ? tile.attack.amount : nullptr };
    if (numChannels == 2)
        attackRecursion<2> (y, tile.channels, channelStates, chainCoefficients, stepRuns, steps);
    else
        attackRecursion<1> (y, tile.channels, channelStates, chainCoefficients, stepRuns, steps);

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        const auto& trace = tile.channels[ch];
        // Bundles pointers into this channel's traces. They stay valid for the call because the
        // kernel writes y, while the chain input is a separate copy.
        const wide::AttackTrace attackTrace { trace.fast, trace.slow, trace.level, trace.input };
        if (tile.ramping)
            kernels->attackSteps (tile.attack, attackTrace, y[ch], steps);
        else
            kernels->attack (terms.attack, attackTrace, y[ch], steps);
    }
}

//==============================================================================
// The steady path, for blocks without a ramp: the running sections are stages of a pipeline over
// the block's tiles. In each round, stage i works on the tile i places behind the first stage's,
// and the recursions of the stages run two sections to a loop: independent chains of dependent
// steps in one loop keep the processor busy, where one section after another would leave it
// waiting on each step of each chain in turn. A tile passes the stages in chain order, so every sample sees the
// same operations as in the step-by-step order.

namespace
{
// FlatBiquad::process with the coefficients apart from the state.
forcedinline float biquadStep (const FlatBiquad& k, float& s1, float& s2, float in) noexcept
{
    // s1 and s2 carry what earlier steps still owe the output. out has to be computed first, and
    // s1 must take the old s2 before s2 is replaced. With b0 = 0.5, s1 = 0.1 and an input of 1,
    // out is 0.6.
    const float out = k.b0 * in + s1;
    s1 = k.b1 * in - k.a1 * out + s2;
    s2 = k.b2 * in - k.a2 * out;
    return out;
}
} // namespace

// Processes a block whose terms hold throughout. The terms must be up to date and no smoother may
// be ramping, since nothing here moves the smoothers or looks at them.
void SignalChain::processSteady (float* const* channels, size_t numChannels, size_t steps) noexcept
{
    constexpr size_t tileSteps = wide::tileSteps;
    constexpr size_t ring = Tile::inputRingTiles;
    // Rounds up, so one step more than a full tile makes two tiles, the second one step long.
    // tileLength() may be called only for k below tiles: beyond that the unsigned subtraction
    // would wrap round and give a full length.
    const size_t tiles = (steps + tileSteps - 1) / tileSteps;
    const auto tileLength = [&] (size_t k) { return std::min (tileSteps, steps - k * tileSteps); };

    // Lists the running sections without gaps, in slot order. With Body and Sheen running it holds
    // 1 and 4, and Sheen is one tile behind Body; sections that are off cost no rounds.
    int stageSlots[numStageSlots] {};
    size_t numStages = 0;
    for (int slot = bodySlot; slot <= attackSlot; ++slot)
        if (runs (slot))
            stageSlots[numStages++] = slot;

    const bool approximateTape = tapeMayApproximate();
    // The last stage trails the first by this many tiles, so as many extra rounds are needed to
    // empty the pipeline. Three tiles and two stages take four rounds: in the last, only the
    // second stage works, on tile 2. Without stages a tile gets both gains in the same round.
    const size_t lastLag = numStages > 0 ? numStages - 1 : 0;

    for (size_t round = 0; round < tiles + lastLag; ++round)
    {
        // The tile entering the chain: input gain (a gain of exactly 1 changes nothing), and
        // Attack's copy of the chain input.
        if (round < tiles)
            for (size_t ch = 0; ch < numChannels; ++ch)
            {
                float* y = channels[ch] + round * tileSteps;
                const size_t length = tileLength (round);
                if (terms.inputGain != 1.0f)
                    for (size_t j = 0; j < length; ++j)
                        y[j] *= terms.inputGain;
                // Attack comes to this tile several rounds later, when other sections have
                // overwritten the samples, so the copy is made now. With five stages the lag is
                // four tiles, and the ring then needs room for at least five, or a copy would be
                // overwritten before Attack reads it.
                if (runs (attackSlot))
                    std::copy (y, y + length, tile.attackInputs[ch].tiles[round % ring]);
            }

        std::array<StageTile, numStageSlots> stages {};
        // The bound i <= round keeps round - i from wrapping below zero while the pipeline fills.
        // At the end of the block the check against tiles drops stages that have no tile left.
        for (size_t i = 0; i < numStages && i <= round; ++i)
        {
            const size_t k = round - i;
            if (k >= tiles)
                continue;

            // The entry is found by slot, not by position in the pipeline, so the recursions can
            // look up their section by a fixed index. The stage constants must therefore equal
            // slot minus bodySlot.
            auto& stage = stages[(size_t) (stageSlots[i] - bodySlot)];
            stage.active = true;
            stage.length = tileLength (k);
            for (size_t ch = 0; ch < numChannels; ++ch)
            {
                stage.y[ch] = channels[ch] + k * tileSteps;
                stage.input[ch] = tile.attackInputs[ch].tiles[k % ring];
            }
        }

        if (numChannels == 2)
        {
            // All recursions of the round come before the kernels below, since they read the
            // section inputs that the kernels replace. The round's stages hold different tiles, so
            // they do not disturb each other.
            steadyRecursionsStereo (stages);
        }
        else
        {
            // Two loops of two sections each: four would want more registers than there are.
            constexpr unsigned firstPair = (1u << bodyStage) | (1u << attackStage);
            constexpr unsigned secondPair = (1u << densityStage) | (1u << sheenStage);
            steadyRecursions<1, firstPair> (stages);
            steadyRecursions<1, secondPair> (stages);
        }

        // Finishes each active stage from the traces just written. This cannot wait for a later
        // round, because the next round writes the same trace arrays again for other tiles.
        for (size_t i = 0; i < numStages; ++i)
        {
            const auto& stage = stages[(size_t) (stageSlots[i] - bodySlot)];
            if (stage.active)
                steadyWide (stageSlots[i], stage, numChannels, approximateTape);
        }

        // The tile leaving the chain: output gain.
        if (round >= lastLag && round - lastLag < tiles && terms.outputGain != 1.0f)
            for (size_t ch = 0; ch < numChannels; ++ch)
            {
                float* y = channels[ch] + (round - lastLag) * tileSteps;
                const size_t length = tileLength (round - lastLag);
                for (size_t j = 0; j < length; ++j)
                    y[j] *= terms.outputGain;
            }
    }
}

// Advances the filters and envelopes of the sections named in the bit mask, one bit per stage.
// Sections outside the mask drop out at compile time, and the two masks used by processSteady()
// share no bit, so no state advances twice in a round.
template <size_t numChannels, unsigned sections>
void SignalChain::steadyRecursions (const std::array<StageTile, numStageSlots>& stages) noexcept
{
    constexpr bool withBody = (sections & (1u << bodyStage)) != 0, withDensity = (sections & (1u << densityStage)) != 0;
    constexpr bool withSheen = (sections & (1u << sheenStage)) != 0, withAttack = (sections & (1u << attackStage)) != 0;
    const auto& body = stages[bodyStage];
    const auto& density = stages[densityStage];
    const auto& sheen = stages[sheenStage];
    const auto& attack = stages[attackStage];
    // Lengths differ when the short last tile enters while later stages still work on full ones.
    // The loop runs for the longest, and each section checks its own length. Inactive sections
    // count as 0, and with none active there is nothing to do.
    const size_t longest = std::max ({ withBody && body.active ? body.length : 0, withDensity && density.active ? density.length : 0,
                                       withSheen && sheen.active ? sheen.length : 0, withAttack && attack.active ? attack.length : 0 });
    if (longest == 0)
        return;

    // Both channels' filters have the same coefficients; each has its own state.
    const auto& k = chainCoefficients;
    const FlatBiquad bodyBand = chainFilters.flatBodyBandPass[0];
    const FlatBiquad sheenHigh = chainFilters.flatSheenHighPass[0];
    const FlatBiquad sheenBand = chainFilters.flatSheenBandPass[0];

    float low[numChannels], tone[numChannels], fast[numChannels], slow[numChannels], level[numChannels];
    float bodyS1[numChannels], bodyS2[numChannels], highS1[numChannels], highS2[numChannels], bandS1[numChannels], bandS2[numChannels];
    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        const auto& state = channelStates[ch];
        low[ch] = state.bodyLow, tone[ch] = state.densityTone;
        fast[ch] = state.attackFast, slow[ch] = state.attackSlow, level[ch] = state.attackLevel;
        bodyS1[ch] = chainFilters.flatBodyBandPass[ch].s1, bodyS2[ch] = chainFilters.flatBodyBandPass[ch].s2;
        highS1[ch] = chainFilters.flatSheenHighPass[ch].s1, highS2[ch] = chainFilters.flatSheenHighPass[ch].s2;
        bandS1[ch] = chainFilters.flatSheenBandPass[ch].s1, bandS2[ch] = chainFilters.flatSheenBandPass[ch].s2;
    }

    // Within a step the order of the sections does not matter: each has its own tile, state and
    // trace arrays. The order inside a section does, and it matches the scalar functions.
    for (size_t j = 0; j < longest; ++j)
    {
        if constexpr (withBody)
            if (body.active && j < body.length)
                for (size_t ch = 0; ch < numChannels; ++ch)
                {
                    const float x = body.y[ch][j];
                    follow (low[ch], x, k.bodyLowPass);
                    tile.channels[ch].low[j] = low[ch];
                    tile.channels[ch].band[j] = biquadStep (bodyBand, bodyS1[ch], bodyS2[ch], x);
                }

        if constexpr (withDensity)
            if (density.active && j < density.length)
                for (size_t ch = 0; ch < numChannels; ++ch)
                {
                    follow (tone[ch], density.y[ch][j], k.densityTone);
                    tile.channels[ch].tone[j] = tone[ch];
                }

        if constexpr (withSheen)
            if (sheen.active && j < sheen.length)
                for (size_t ch = 0; ch < numChannels; ++ch)
                {
                    const float v = sheen.y[ch][j];
                    tile.channels[ch].high[j] = biquadStep (sheenHigh, highS1[ch], highS2[ch], v);
                    tile.channels[ch].sheenBand[j] = biquadStep (sheenBand, bandS1[ch], bandS2[ch], v);
                }

        if constexpr (withAttack)
            if (attack.active && j < attack.length)
                for (size_t ch = 0; ch < numChannels; ++ch)
                {
                    // The magnitude comes from the tile as the earlier sections left it, while the
                    // level below follows the ring's copy of the chain input for that same tile.
                    const float v = std::abs (attack.y[ch][j]);
                    follow (fast[ch], v, k.attackFast);
                    follow (slow[ch], v, k.attackSlow);
                    tile.channels[ch].fast[j] = fast[ch];
                    tile.channels[ch].slow[j] = slow[ch];

                    // The level history is read before this step's update.
                    tile.channels[ch].level[j] = level[ch];
                    follow (level[ch], std::abs (attack.input[ch][j]), k.attackLevel);
                }
    }

    // Writes back just the sections in the mask. An inactive section in the mask gets its loaded
    // values back unchanged.
    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        auto& state = channelStates[ch];
        if constexpr (withBody)
        {
            state.bodyLow = low[ch];
            chainFilters.flatBodyBandPass[ch].s1 = bodyS1[ch], chainFilters.flatBodyBandPass[ch].s2 = bodyS2[ch];
        }
        if constexpr (withDensity)
            state.densityTone = tone[ch];
        if constexpr (withSheen)
        {
            chainFilters.flatSheenHighPass[ch].s1 = highS1[ch], chainFilters.flatSheenHighPass[ch].s2 = highS2[ch];
            chainFilters.flatSheenBandPass[ch].s1 = bandS1[ch], chainFilters.flatSheenBandPass[ch].s2 = bandS2[ch];
        }
        if constexpr (withAttack)
            state.attackFast = fast[ch], state.attackSlow = slow[ch], state.attackLevel = level[ch];
    }
}

// Two channels: each state holds both channels in the first two lanes of an SSE register, so one
// instruction does the step of both (lane by lane the scalar arithmetic, in the same order) and all
// four sections fit in the registers of one loop.
void SignalChain::steadyRecursionsStereo (const std::array<StageTile, numStageSlots>& stages) noexcept
{
    const auto& body = stages[bodyStage];
    const auto& density = stages[densityStage];
    const auto& sheen = stages[sheenStage];
    const auto& attack = stages[attackStage];
    const size_t longest = std::max ({ body.active ? body.length : 0, density.active ? density.length : 0,
                                       sheen.active ? sheen.length : 0, attack.active ? attack.length : 0 });
    if (longest == 0)
        return;

    using Pair = __m128;
    // Channel 0 sits in the first lane and channel 1 in the second; the upper two lanes are zero
    // and never stored.
    const auto both = [] (float a, float b) { return _mm_setr_ps (a, b, 0.0f, 0.0f); };
    // Reads one float from each channel and interleaves them into the first two lanes.
    // Single-float loads need no alignment and do not read past the end of a tile.
    const auto load = [] (const float* const* channels, size_t j) { return _mm_unpacklo_ps (_mm_load_ss (channels[0] + j), _mm_load_ss (channels[1] + j)); };
    const auto store = [] (float* a, float* b, Pair v) { _mm_store_ss (a, v); _mm_store_ss (b, _mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); };
    // Clears the sign bit, the only bit set in -0.0f, which gives the absolute value of each lane.
    const auto magnitude = [] (Pair v) { return _mm_andnot_ps (_mm_set1_ps (-0.0f), v); };
    // Same difference, product and sum as follow(), so each lane rounds like the scalar version.
    const auto follow2 = [] (Pair& state, Pair value, Pair coefficient) { state = _mm_add_ps (state, _mm_mul_ps (_mm_sub_ps (value, state), coefficient)); };

    struct Biquad2 { Pair b0, b1, b2, a1, a2; };
    const auto coefficientsOf = [] (const FlatBiquad& f) { return Biquad2 { _mm_set1_ps (f.b0), _mm_set1_ps (f.b1), _mm_set1_ps (f.b2), _mm_set1_ps (f.a1), _mm_set1_ps (f.a2) }; };
    // The counterpart of biquadStep() for two channels. The operations are grouped as there, the
    // subtraction before the addition of s2; another grouping could round differently.
    const auto biquad2 = [] (const Biquad2& k, Pair& s1, Pair& s2, Pair in)
    {
        const Pair out = _mm_add_ps (_mm_mul_ps (k.b0, in), s1);
        s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (k.b1, in), _mm_mul_ps (k.a1, out)), s2);
        s2 = _mm_sub_ps (_mm_mul_ps (k.b2, in), _mm_mul_ps (k.a2, out));
        return out;
    };

    auto& filters = chainFilters;
    const auto& k = chainCoefficients;
    const Biquad2 bodyBand = coefficientsOf (filters.flatBodyBandPass[0]);
    const Biquad2 sheenHigh = coefficientsOf (filters.flatSheenHighPass[0]);
    const Biquad2 sheenBand = coefficientsOf (filters.flatSheenBandPass[0]);
    const Pair bodyK = _mm_set1_ps (k.bodyLowPass), toneK = _mm_set1_ps (k.densityTone);
    const Pair fastK = _mm_set1_ps (k.attackFast), slowK = _mm_set1_ps (k.attackSlow), levelK = _mm_set1_ps (k.attackLevel);

    // These are the channel states, channel 0 and channel 1. They are not the filter memories,
    // which are also called s1 and s2 but are members of each FlatBiquad.
    auto& s0 = channelStates[0];
    auto& s1 = channelStates[1];
    Pair low = both (s0.bodyLow, s1.bodyLow), tone = both (s0.densityTone, s1.densityTone);
    Pair fast = both (s0.attackFast, s1.attackFast), slow = both (s0.attackSlow, s1.attackSlow), level = both (s0.attackLevel, s1.attackLevel);
    Pair bodyS1 = both (filters.flatBodyBandPass[0].s1, filters.flatBodyBandPass[1].s1);
    Pair bodyS2 = both (filters.flatBodyBandPass[0].s2, filters.flatBodyBandPass[1].s2);
    Pair highS1 = both (filters.flatSheenHighPass[0].s1, filters.flatSheenHighPass[1].s1);
    Pair highS2 = both (filters.flatSheenHighPass[0].s2, filters.flatSheenHighPass[1].s2);
    Pair bandS1 = both (filters.flatSheenBandPass[0].s1, filters.flatSheenBandPass[1].s1);
    Pair bandS2 = both (filters.flatSheenBandPass[0].s2, filters.flatSheenBandPass[1].s2);

    auto& t0 = tile.channels[0];
    auto& t1 = tile.channels[1];

    // All four sections share this loop, each stopping at the end of its own tile. Trace entries
    // past that length are left as they were, and the kernels are given the same length.
    for (size_t j = 0; j < longest; ++j)
    {
        if (body.active && j < body.length)
        {
            const Pair x = load (body.y, j);
            follow2 (low, x, bodyK);
            store (t0.low + j, t1.low + j, low);
            store (t0.band + j, t1.band + j, biquad2 (bodyBand, bodyS1, bodyS2, x));
        }

        if (density.active && j < density.length)
        {
            follow2 (tone, load (density.y, j), toneK);
            store (t0.tone + j, t1.tone + j, tone);
        }

        if (sheen.active && j < sheen.length)
        {
            const Pair v = load (sheen.y, j);
            store (t0.high + j, t1.high + j, biquad2 (sheenHigh, highS1, highS2, v));
            store (t0.sheenBand + j, t1.sheenBand + j, biquad2 (sheenBand, bandS1, bandS2, v));
        }

        if (attack.active && j < attack.length)
        {
            const Pair v = magnitude (load (attack.y, j));
            follow2 (fast, v, fastK);
            follow2 (slow, v, slowK);
            store (t0.fast + j, t1.fast + j, fast);
            store (t0.slow + j, t1.slow + j, slow);

            // The level history is read before this step's update.
            store (t0.level + j, t1.level + j, level);
            follow2 (level, magnitude (load (attack.input, j)), levelK);
        }
    }

    // Takes the lanes apart again, the second by moving it to the front first. All sections are
    // written back, active or not; the state of an inactive one has not changed since it was
    // loaded.
    const auto first = [] (Pair v) { return _mm_cvtss_f32 (v); };
    const auto second = [] (Pair v) { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); };
    s0.bodyLow = first (low), s1.bodyLow = second (low);
    s0.densityTone = first (tone), s1.densityTone = second (tone);
    s0.attackFast = first (fast), s1.attackFast = second (fast);
    s0.attackSlow = first (slow), s1.attackSlow = second (slow);
    s0.attackLevel = first (level), s1.attackLevel = second (level);
    filters.flatBodyBandPass[0].s1 = first (bodyS1), filters.flatBodyBandPass[1].s1 = second (bodyS1);
    filters.flatBodyBandPass[0].s2 = first (bodyS2), filters.flatBodyBandPass[1].s2 = second (bodyS2);
    filters.flatSheenHighPass[0].s1 = first (highS1), filters.flatSheenHighPass[1].s1 = second (highS1);
    filters.flatSheenHighPass[0].s2 = first (highS2), filters.flatSheenHighPass[1].s2 = second (highS2);
    filters.flatSheenBandPass[0].s1 = first (bandS1), filters.flatSheenBandPass[1].s1 = second (bandS1);
    filters.flatSheenBandPass[0].s2 = first (bandS2), filters.flatSheenBandPass[1].s2 = second (bandS2);
}

// Runs the kernel of one stage over its tile, channel by channel, replacing the samples in place.
// The traces for the tile must have been written in this same round.
void SignalChain::steadyWide (int slot, const StageTile& stage, size_t numChannels, bool approximateTape) noexcept
{
    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        const auto& trace = tile.channels[ch];
        float* y = stage.y[ch];
        const size_t n = stage.length;

        switch (slot)
        {
            case bodySlot:    kernels->body (terms.body, trace.low, trace.band, y, n); break;
            case densitySlot: kernels->density (terms.density, trace.tone, y, n); break;
            // Picks one of two kernels with the same parameters. The choice is fixed for the
            // block, because the amounts and the output gain it rests on do not move here.
            case tapeSlot:    (approximateTape ? kernels->tapeApproximate : kernels->tape) (terms.tape, y, n); break;
            case sheenSlot:   kernels->sheen (terms.sheen, trace.high, trace.sheenBand, y, n); break;
            // Takes the chain input from the stage, which points into the ring, and not from the
            // trace's own input array, which only processTile() fills.
            case attackSlot:  kernels->attack (terms.attack, { trace.fast, trace.slow, trace.level, stage.input[ch] }, y, n); break;
            default: break;
        }
    }
}
