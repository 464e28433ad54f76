// The panel's animation: once per visible tick every moving value eases toward its target and
// asks for a repaint of its own region only, so a settled panel asks for nothing.
#include "editor/HexleyEditor.h"

#include "artwork/ArtworkGeometry.h"
#include "editor/Easing.h"
#include "editor/PanelGeometry.h"

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

constexpr double cardCycleSeconds = 24.78;
// cardBackChangeStart counts from cardFaceChangeStart, not from the start of the cycle: 20.0 +
// 4.14 = 24.14 s, which leaves the second change the last 0.64 s of the 24.78 s cycle.
constexpr double cardFaceChangeStart = 20.0, cardFaceChangeLength = 0.64, cardBackChangeStart = 4.14;
constexpr double inputOverHoldMs = 180.0;
constexpr double blinkLengthMs = 110.0;

// These values index sectionRects and the section dials, so their order must stay that of the
// section tables.
enum Section { body, tape, sheen, attack, density };

// The card is moving during either of its two face changes.
bool cardIsChanging (double clock)
{
    const double t = clock - cardFaceChangeStart;
    return (t >= 0.0 && t < cardFaceChangeLength) || t >= cardBackChangeStart;
}

// 120 BPM gives 2 beats per second, and 600 BPM is held at 5. A tempo of zero or less falls back
// to 0.9, so the pulse keeps running without a tempo.
float beatsPerSecond (float tempoBpm)
{
    return tempoBpm > 0.0f ? juce::jlimit (0.25f, 5.0f, tempoBpm / 60.0f) : 0.9f;
}
}

// The order matters: the levels come first because the pulse and beat decay scale with levelGlow,
// the beat phase moves before the cosine reads it, and the dials are eased before the section
// animations use their enable and amount levels.
void HexleyEditor::advanceAnimation (const TickInputs& in)
{
    const float k35 = easingCoefficient (in.dt, 0.035f);
    const float k45 = easingCoefficient (in.dt, 0.045f);
    const float k75 = easingCoefficient (in.dt, 0.075f);

    const bool levelMoved = advanceLevels (in, k35, k45, k75);

    if (isFullPanel())
    {
        advanceBadge (in, k35, k75);
        advanceBlink (in.now, k35, k75);
        advanceCardClock (in.now);
        advanceInputOver (in, k35, k75);
    }

    const float bps = beatsPerSecond (in.tempoBpm);
    advanceBeatPhase (in, bps);

    // v is 1 on the beat and 0 halfway between beats; squaring it narrows the peak. At phase 0.25
    // v is 0.5, so the pulse target is 0.86 * 0.25 + 0.14 = 0.355 of levelGlow.
    const float v = 0.5f * std::cos (twoPi * animation.pulsePhase) + 0.5f;
    const bool pulseMoved = easeToward (animation.pulseGlow, (0.86f * v * v + 0.14f) * animation.levelGlow, k45);
    // The gate opens above a low-band level of 0.002 and is fully open from about 0.184.
    const float lowGate = juce::jlimit (0.0f, 1.0f, (in.lowBandLevel - 0.002f) * 5.5f);
    const bool accentMoved = easeToward (animation.accentGlow, (0.72f * v * v + 0.28f) * lowGate, k45);
    easeToward (animation.beatDecay, std::exp (-8.0f * animation.pulsePhase) * animation.levelGlow, k35);

    if (isFullPanel())
    {
        advanceLimiterControls (k35, k75);
        for (int index = 0; index < numDials; ++index)
            advanceDial (index, k35, k45, k75);
    }
    else
    {
        advanceDial (variantIndex + firstSectionDial, k35, k45, k75);
    }

    advanceSectionAnimations (in, bps, levelMoved, pulseMoved, accentMoved, k75);

    if (isFullPanel())
        advanceMeter (in);
}

bool HexleyEditor::advanceLevels (const TickInputs& in, float k35, float k45, float k75)
{
    // The square root lifts quiet input: a level of 0.0406 becomes 1.75 * 0.2 = 0.35. The inner
    // max keeps levels under 0.0006 from reaching the root as negative numbers.
    const float e = juce::jlimit (0.0f, 1.0f, 1.75f * std::sqrt (std::max (in.inputLevel - 0.0006f, 0.0f)));
    // The peak is how far the new level runs ahead of the glow, fading with a 0.11 s time
    // constant. It must be taken before levelGlow is eased, which would shrink that lead.
    animation.transientPeak = std::max (animation.transientPeak * std::exp (-in.dt / 0.11f),
                                        std::max (e - animation.levelGlow, 0.0f));
    const bool levelMoved = easeToward (animation.levelGlow, e, risingOrFalling (animation.levelGlow, e, k45, k75));

    const float h = juce::jlimit (0.0f, 1.0f, (in.highBandLevel - 0.0015f) * 8.0f);
    easeToward (animation.highGlow, h, risingOrFalling (animation.highGlow, h, k35, k75));
    return levelMoved;
}

void HexleyEditor::advanceBadge (const TickInputs& in, float k35, float k75)
{
    // A mid-band accent: the mids lead the other bands and jump above their own slow average.
    const float mb = in.midBandLevel;
    // The rise is measured against the average from before this tick, which is why midFollower is
    // eased only afterwards. With a follower of 0.04 and a level of 0.1 the rise is 0.1 - 0.062 =
    // 0.038, an accent of 0.38.
    const float rise = mb - 1.55f * animation.midFollower;
    const bool isAccent = mb > 0.025f && mb > 0.85f * in.lowBandLevel && mb > 1.15f * in.highBandLevel && rise >= 0.0f;
    const float accent = isAccent ? std::min (rise * 10.0f, 1.0f) : 0.0f;

    easeToward (animation.midFollower, mb, easingCoefficient (in.dt, 0.13f));
    if (easeToward (animation.badgeGlow, accent, risingOrFalling (animation.badgeGlow, accent, k35, k75)))
        requestRepaint (mapFromDesign (panel::makerBadge));
}

void HexleyEditor::advanceBlink (double now, float k35, float k75)
{
    auto& a = animation;
    // Zero means no blink is planned yet. The first comes 3.3 to 5.6 s after the first tick, later
    // ones 6.5 to 15.5 s after the start of the one before.
    if (a.nextBlinkTime <= 0.0)
        a.nextBlinkTime = now + 3300.0 + 2300.0 * a.random.nextDouble();
    if (now >= a.nextBlinkTime)
    {
        a.blinkUntil = now + blinkLengthMs;
        a.nextBlinkTime = now + 6500.0 + 9000.0 * a.random.nextDouble();
    }

    const bool lit = now < a.blinkUntil;
    if (easeToward (a.blinkLevel, lit ? 1.0f : 0.0f, lit ? k35 : k75))
        requestRepaint (mapFromDesign (panel::makerBadge));
}

void HexleyEditor::advanceCardClock (double now)
{
    auto& a = animation;
    const double previous = a.cardClock;
    // The cycle counts from the first tick, so the card starts at clock 0 whatever the time source
    // reads.
    if (a.cardClockStart <= 0.0)
        a.cardClockStart = now;
    a.cardClock = (float) std::fmod ((now - a.cardClockStart) * 0.001, cardCycleSeconds);

    const double current = a.cardClock;
    const double restPoint = cardFaceChangeStart + cardFaceChangeLength;
    // Testing the previous time as well gives the card one more repaint after a change, in its
    // resting state. The last test catches a late tick that skips a whole change: 19.9 to 20.7 s
    // touches neither end of it but crosses the rest point at 20.64.
    if (cardIsChanging (previous) || cardIsChanging (current) || ((previous < restPoint) != (current < restPoint)))
        requestRepaint (mapFromDesign (panel::cardClipArea));
}

void HexleyEditor::advanceInputOver (const TickInputs& in, float k35, float k75)
{
    auto& a = animation;
    // Each tick with an over pushes the end of the hold out again, so the flash lasts until 180 ms
    // after the last one.
    if (in.inputOver)
        a.overFlashUntil = in.now + inputOverHoldMs;

    const bool holding = in.now < a.overFlashUntil;
    if (easeToward (a.overFlash, holding ? 1.0f : 0.0f, holding ? k35 : k75))
        requestRepaint (mapFromDesign (panel::inputLed));
}

void HexleyEditor::advanceBeatPhase (const TickInputs& in, float bps)
{
    // While the beat is locked the phase is left as this tick found it. Otherwise it runs freely
    // and wraps below 1: at 2 beats per second a 0.01 s tick adds 0.02.
    if (! in.beatLocked)
        animation.pulsePhase = std::fmod (animation.pulsePhase + bps * in.dt, 1.0f);
}

void HexleyEditor::advanceLimiterControls (float k35, float k75)
{
    if (easeToward (limiterSwitch.lampLevel, limiterSwitch.getToggleState() ? 1.0f : 0.0f, k75))
    {
        metalLook.faderLampLevel = limiterSwitch.lampLevel;
        requestRepaint (limiterRect);
    }

    const bool held = limiterSwitch.isDown();
    // clicked() sets pressLevel straight to 1, so a click that begins and ends between two ticks
    // still shows and fades out here.
    if (easeToward (limiterSwitch.pressLevel, held ? 1.0f : 0.0f, k35))
        requestRepaint (limiterSwitch.getBounds());

    for (auto& fader : faders)
        if (easeToward (fader.smoothedValue, (float) fader.getValue(), k35))
            requestRepaint (fader.getBounds());
}

void HexleyEditor::advanceDial (int index, float k35, float k45, float k75)
{
    auto& dial = dials[(size_t) index];
    const bool pressMoved = easeToward (dial.pressGlow, dial.pressed ? 1.0f : 0.0f, k35);
    // The proportion follows the slider's travel, including any skew in its range, so the pointer
    // matches the drag rather than the raw value.
    const float position = (float) dial.valueToProportionOfLength (dial.getValue());
    const bool positionMoved = easeToward (dial.displayPosition, position, k35);

    if (index >= firstSectionDial)
    {
        const int section = index - firstSectionDial;
        // A dial without an enable parameter counts as switched on.
        const float enabled = dial.enableParameter != nullptr ? dial.enableParameter->getValue() : 1.0f;
        const bool enableMoved = easeToward (dial.enableLevel, enabled, k75);
        const bool amountMoved = easeToward (dial.smoothedValue, (float) dial.getValue(), k45);

        // The veil and title cover the whole column; otherwise only the window changes.
        if (enableMoved)
            requestRepaint (mapFromDesign (sectionColumns[(size_t) section]));
        else if (amountMoved)
            requestRepaint (sectionRects[(size_t) section]);
    }

    if (pressMoved || positionMoved)
        requestRepaint (dial.getBounds());
}

void HexleyEditor::advanceSectionAnimations (const TickInputs& in, float bps, bool levelMoved, bool pulseMoved,
                                             bool accentMoved, float k75)
{
    auto& a = animation;
    // These read the eased level, not the switch itself, so a section that is switched off keeps
    // moving until its fade is nearly done.
    const auto enabled = [this] (int section) { return sectionDial (section).enableLevel > 0.001f; };
    const auto amountOf = [this] (int section) { return sectionDial (section).smoothedValue; };

    if (enabled (body) && accentMoved)
        requestRepaint (sectionRects[body]);

    // New data alone asks for a repaint only while some glow is left, so this window goes quiet in
    // silence.
    if (enabled (attack) && (levelMoved || (in.newData && a.levelGlow > 0.003f)))
        requestRepaint (sectionRects[attack]);

    if (enabled (sheen) && amountOf (sheen) > 0.001f)
    {
        const float amount = amountOf (sheen);
        // With amount 1 and no high glow this runs at 4.5 frames per second, so the 32 frames
        // repeat after about 7 s.
        a.sheenFrame = std::fmod (a.sheenFrame + (2.0f * amount + 2.5f + 2.0f * a.highGlow) * in.dt, 32.0f);
        a.sheenAngle = std::fmod (a.sheenAngle + (0.017f * amount + 0.005f) * in.dt, twoPi);
        a.spotAngle = std::fmod (a.spotAngle + 0.22f * in.dt, twoPi);
        requestRepaint (sectionRects[sheen]);
    }

    if (enabled (density) && amountOf (density) > 0.001f)
    {
        // The 0.24 keeps the travel going in silence; level and beat only add speed.
        a.densityTravel += (1.15f * a.levelGlow + 0.24f + 0.55f * a.beatDecay) * in.dt;
        requestRepaint (sectionRects[density]);
    }

    const auto& tapeDial = sectionDial (tape);
    // The factors multiply, so a bypassed section, a zero amount or silence each bring the target
    // to zero. With all three at 1 and 2 beats per second it is 9.5 radians per second. Easing the
    // speed lets the reels coast rather than stop dead.
    const float reelTarget = tapeDial.enableLevel * tapeDial.smoothedValue * a.levelGlow * (3.0f * bps + 3.5f);
    easeToward (a.reelSpeed, reelTarget, k75);
    if (enabled (tape) && (a.reelSpeed > 0.001f || levelMoved || pulseMoved))
    {
        a.reelAngle = std::fmod (a.reelAngle + a.reelSpeed * in.dt, twoPi);
        requestRepaint (sectionRects[tape]);
    }
}

void HexleyEditor::advanceMeter (const TickInputs& in)
{
    // Fast attack, slower release, and a dead band instead of a snap.
    const float r = in.limiterReduction;
    const float timeConstant = r > animation.meterLevel ? 0.019f : 0.105f;
    const float next = animation.meterLevel + easingCoefficient (in.dt, timeConstant) * (r - animation.meterLevel);
    // A step of 0.003 or less is not stored, so the level may rest slightly off its target, but a
    // steady reduction stops asking for repaints.
    if (std::abs (next - animation.meterLevel) > 0.003f)
    {
        animation.meterLevel = next;
        requestRepaint (meterRect);
    }
}
