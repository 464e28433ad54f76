/*
 * Turns the levels, tempo and clock of one tick into targets, and eases the values in
 * AnimationState toward them. The shared step runs in a fixed order: the level first, then the
 * beat phase, then the glows, whose targets are built from both. The badge, blink, card, input LED
 * and meter rules each keep their own fields and report whether their region needs a repaint.
 */
#include "editor/animation/PanelAnimation.h"

#include <cmath>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

constexpr double cardCycleSeconds = 24.78;
constexpr double cardFaceChangeStart = 20.0, cardFaceChangeLength = 0.64, cardBackChangeStart = 4.14;
constexpr double inputOverHoldMs = 180.0;
constexpr double blinkLengthMs = 110.0;

// The card is moving during either of its two face changes.
bool cardIsChanging (double clock)
{
    const double t = clock - cardFaceChangeStart;
    // The second change needs no upper bound, because the clock wraps to zero just as it finishes.
    return (t >= 0.0 && t < cardFaceChangeLength) || t >= cardBackChangeStart;
}

float beatsPerSecond (float tempoBpm)
{
    // 120 BPM gives 2 beats a second; the limits correspond to 15 and 300 BPM. Without a positive
    // tempo the pulse idles at 0.9.
    return tempoBpm > 0.0f ? juce::jlimit (0.25f, 5.0f, tempoBpm / 60.0f) : 0.9f;
}

bool advanceLevels (AnimationState& a, const TickInputs& in, const EasingSteps& k)
{
    const float e = juce::jlimit (0.0f, 1.0f, 1.75f * std::sqrt (std::max (in.inputLevel - 0.0006f, 0.0f)));
    // The rise is measured against the glow of the previous tick, so this must come before
    // levelGlow is eased.
    a.transientPeak = std::max (a.transientPeak * std::exp (-in.dt / 0.11f), std::max (e - a.levelGlow, 0.0f));
    const bool levelMoved = easeToward (a.levelGlow, e, risingOrFalling (a.levelGlow, e, k.k45, k.k75));

    const float h = juce::jlimit (0.0f, 1.0f, (in.highBandLevel - 0.0015f) * 8.0f);
    easeToward (a.highGlow, h, risingOrFalling (a.highGlow, h, k.k35, k.k75));
    return levelMoved;
}

void advanceBeatPhase (AnimationState& a, const TickInputs& in, float bps)
{
    // A locked phase is left as it stands; otherwise fmod keeps it below 1.
    if (! in.beatLocked)
        a.pulsePhase = std::fmod (a.pulsePhase + bps * in.dt, 1.0f);
}
}   // namespace

SharedMotion advanceSharedAnimation (AnimationState& a, const TickInputs& in, const EasingSteps& k)
{
    SharedMotion motion;
    motion.levelMoved = advanceLevels (a, in, k);
    motion.beatsPerSecond = beatsPerSecond (in.tempoBpm);
    advanceBeatPhase (a, in, motion.beatsPerSecond);

    // v is 1 on the beat and 0 halfway to the next. At phase 0.25 it is 0.5, so the pulse target
    // is 0.86 * 0.25 + 0.14 = 0.355 of the level.
    const float v = 0.5f * std::cos (twoPi * a.pulsePhase) + 0.5f;
    motion.pulseMoved = easeToward (a.pulseGlow, (0.86f * v * v + 0.14f) * a.levelGlow, k.k45);
    const float lowGate = juce::jlimit (0.0f, 1.0f, (in.lowBandLevel - 0.002f) * 5.5f);
    motion.accentMoved = easeToward (a.accentGlow, (0.72f * v * v + 0.28f) * lowGate, k.k45);
    easeToward (a.beatDecay, std::exp (-8.0f * a.pulsePhase) * a.levelGlow, k.k35);
    return motion;
}

bool advanceBadge (AnimationState& a, const TickInputs& in, const EasingSteps& k)
{
    // A mid-band accent: the mids lead the other bands and jump above their own slow average.
    const float mb = in.midBandLevel;
    const float rise = mb - 1.55f * a.midFollower;
    const bool isAccent = mb > 0.025f && mb > 0.85f * in.lowBandLevel && mb > 1.15f * in.highBandLevel && rise >= 0.0f;
    const float accent = isAccent ? std::min (rise * 10.0f, 1.0f) : 0.0f;

    // The follower moves after the comparison, so a jump is judged against the average before it.
    easeToward (a.midFollower, mb, easingCoefficient (in.dt, 0.13f));
    return easeToward (a.badgeGlow, accent, risingOrFalling (a.badgeGlow, accent, k.k35, k.k75));
}

bool advanceBlink (AnimationState& a, double now, const EasingSteps& k)
{
    if (a.nextBlinkTime <= 0.0)
        a.nextBlinkTime = now + 3300.0 + 2300.0 * a.random.nextDouble();
    if (now >= a.nextBlinkTime)
    {
        a.blinkUntil = now + blinkLengthMs;
        a.nextBlinkTime = now + 6500.0 + 9000.0 * a.random.nextDouble();
    }

    const bool lit = now < a.blinkUntil;
    return easeToward (a.blinkLevel, lit ? 1.0f : 0.0f, lit ? k.k35 : k.k75);
}

bool advanceCardClock (AnimationState& a, double now)
{
    const double previous = a.cardClock;
    if (a.cardClockStart <= 0.0)
        a.cardClockStart = now;
    a.cardClock = (float) std::fmod ((now - a.cardClockStart) * 0.001, cardCycleSeconds);

    const double current = a.cardClock;
    const double restPoint = cardFaceChangeStart + cardFaceChangeLength;
    // The last test catches a slow tick that skips a whole change: from 19.9 to 20.7 s neither end
    // is changing, yet they lie on either side of 20.64.
    return cardIsChanging (previous) || cardIsChanging (current) || ((previous < restPoint) != (current < restPoint));
}

bool advanceInputOver (AnimationState& a, const TickInputs& in, const EasingSteps& k)
{
    if (in.inputOver)
        a.overFlashUntil = in.now + inputOverHoldMs;

    const bool holding = in.now < a.overFlashUntil;
    return easeToward (a.overFlash, holding ? 1.0f : 0.0f, holding ? k.k35 : k.k75);
}

bool advanceMeter (AnimationState& a, const TickInputs& in)
{
    // Fast attack, slower release, and a dead band instead of a snap.
    const float r = in.limiterReduction;
    const float timeConstant = r > a.meterLevel ? 0.019f : 0.105f;
    const float next = a.meterLevel + easingCoefficient (in.dt, timeConstant) * (r - a.meterLevel);
    // A step this small is not stored, so the meter rests slightly short of its target.
    if (std::abs (next - a.meterLevel) <= 0.003f)
        return false;
    a.meterLevel = next;
    return true;
}
