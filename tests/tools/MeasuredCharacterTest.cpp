#include "processor/interface/SectionRegistry.h"
#include "tools/measure/SoundMeasurements.h"
#include "tools/measure/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

// Each product's sound, measured the way the sound pictures measure it (same library), against
// bounds taken from measurement with margins. A row fails when a section stops doing its job or
// does it wrongly, not when a coefficient moves a little: no row restates a formula.
namespace
{
using namespace productVariants;

using Measurement = std::function<double (const ProductSetting&)>;

Measurement thdAt (double inputDecibels)
{
    return [=] (const ProductSetting& setting)
    { return decibels (measureSine (setting, kiloHertzSineBin(), inputDecibels).figures.thd); };
}

Measurement worstAliasAt (double inputDecibels)
{
    return [=] (const ProductSetting& setting)
    { return decibels (measureSine (setting, highSineBin(), inputDecibels).figures.worstAlias); };
}

// The low-level gain at one frequency minus that at another: positive when the first is lifted.
Measurement tilt (double liftedFrequency, double otherFrequency)
{
    return [=] (const ProductSetting& setting)
    { return lowLevelGainDecibels (setting, liftedFrequency) - lowLevelGainDecibels (setting, otherFrequency); };
}

Measurement crestFactorChangeOfADrumHit()
{
    return [] (const ProductSetting& setting) { return crestFactorChangeDecibels (setting, drumHit()); };
}

// A kick's first 10 ms against its tail from 100 ms on.
Measurement onsetEmphasisOfADrumHit()
{
    return [] (const ProductSetting& setting) { return onsetEmphasisDecibels (setting, drumHit(), 0.01, 0.1); };
}

Measurement differenceFromADrumHit()
{
    return [] (const ProductSetting& setting) { return differenceFromInputDecibels (setting, drumHit()); };
}

struct MeasuredProperty
{
    std::string name;
    ProductSetting setting;
    Measurement measure;
    double lowest, highest;   // dB
};

void PrintTo (const MeasuredProperty& property, std::ostream* out)
{
    *out << property.name;
}

constexpr double none = 1.0e9;

// Each bound is the value measured today (in the comment) with a margin, on the side where a
// broken section would cross it.
std::vector<MeasuredProperty> measuredProperties()
{
    return {
        // At amount 0 no section runs and the output is the input delayed by the reported latency.
        // On a kick drum (mostly low frequencies, where the oversampling filters are a pure delay)
        // what is left is -76 dB; a latency one sample off leaves -39 dB, and Tape running at
        // heat 0.25 already leaves -17 dB.
        { "BodyAtZeroIsTheDelayedInput", { body, 0.0f }, differenceFromADrumHit(), -none, -60.0 },
        { "TapeAtZeroIsTheDelayedInput", { tape, 0.0f }, differenceFromADrumHit(), -none, -60.0 },
        { "SheenAtZeroIsTheDelayedInput", { sheen, 0.0f }, differenceFromADrumHit(), -none, -60.0 },
        { "AttackAtZeroIsTheDelayedInput", { attack, 0.0f }, differenceFromADrumHit(), -none, -60.0 },
        { "DensityAtZeroIsTheDelayedInput", { density, 0.0f }, differenceFromADrumHit(), -none, -60.0 },
        { "MasterAtZeroIsTheDelayedInput", { master, 0.0f }, differenceFromADrumHit(), -none, -60.0 },

        // Tape's THD of a 1 kHz sine: -53.4 dB at heat 0.5 and -18 dBFS (heat taken as full there
        // gives -47 dB, a drive that grows twice as fast with heat -48 dB); -24.5 dB at heat 1 and
        // -6 dBFS (a Tape that stopped saturating would sit at the noise floor, below -60 dB; the
        // drive growing twice as fast gives -19.5 dB).
        { "TapeHalfHeatQuietSineStaysClean", { tape, 0.5f }, thdAt (-18.0), -none, -50.0 },
        { "TapeFullHeatLoudSineSaturates", { tape, 1.0f }, thdAt (-6.0), -30.0, -21.0 },

        // The worst alias product of a sine just under 8 kHz at amount 1 (0 dBFS unless named).
        // Today: Tape -112 dB (-50 dB at +12 dBFS), Body -151 dB, Sheen -123 dB, Attack -48 dB,
        // Density -65 dB, the full chain -40 dB. Tape's curve run at the host rate without
        // oversampling would give -30 dB at 0 dBFS; a drive that grows twice as fast with heat
        // gives -40 dB at +12 dBFS.
        { "TapeFullHeatHighSineHardlyAliases", { tape, 1.0f }, worstAliasAt (0.0), -none, -100.0 },
        { "TapeFullHeatHotHighSineAliasesLittle", { tape, 1.0f }, worstAliasAt (12.0), -none, -44.0 },
        { "BodyFullHighSineHardlyAliases", { body, 1.0f }, worstAliasAt (0.0), -none, -130.0 },
        { "SheenFullHighSineHardlyAliases", { sheen, 1.0f }, worstAliasAt (0.0), -none, -105.0 },
        { "AttackFullHighSineAliasesLittle", { attack, 1.0f }, worstAliasAt (0.0), -none, -42.0 },
        { "DensityFullHighSineAliasesLittle", { density, 1.0f }, worstAliasAt (0.0), -none, -58.0 },
        { "MasterFullHighSineAliasesLittle", { master, 1.0f }, worstAliasAt (0.0), -none, -35.0 },

        // Tone at -30 dBFS, amount 1: Body lifts 80 Hz 6.7 dB above 5 kHz, Sheen 10 kHz 6.9 dB
        // above 200 Hz. A section that does nothing gives 0 dB; Sheen with a low-pass where its
        // high-pass belongs gives -9 dB.
        { "BodyLiftsTheLows", { body, 1.0f }, tilt (80.0, 5000.0), 4.5, 9.0 },
        { "SheenLiftsTheHighs", { sheen, 1.0f }, tilt (10000.0, 200.0), 4.5, 9.0 },

        // A kick drum's crest factor: Attack at 1 raises it by 3.4 dB and Density at 1 lowers it
        // by 1.0 dB (its quiet tail is raised more than its peak); a section that does nothing
        // leaves it where it was.
        { "AttackRaisesADrumHitsCrest", { attack, 1.0f }, crestFactorChangeOfADrumHit(), 2.0, none },
        { "DensityLowersADrumHitsCrest", { density, 1.0f }, crestFactorChangeOfADrumHit(), -none, -0.6 },

        // What a transient shaper is for: Attack at 1 raises a kick's first 10 ms 5.7 dB more than
        // its tail. With its fast and slow envelopes swapped it favours the tail (-0.8 dB), though
        // the crest factor above still rises by 2 dB.
        { "AttackLiftsADrumHitsOnsetOverItsTail", { attack, 1.0f }, onsetEmphasisOfADrumHit(), 3.0, none },
    };
}

class MeasuredCharacter : public testing::TestWithParam<MeasuredProperty>
{
};

TEST_P (MeasuredCharacter, StaysWithinItsBounds)
{
    const auto& property = GetParam();
    const double measured = property.measure (property.setting);
    EXPECT_GE (measured, property.lowest) << property.name << " measured " << measured << " dB";
    EXPECT_LE (measured, property.highest) << property.name << " measured " << measured << " dB";
}

INSTANTIATE_TEST_SUITE_P (Products, MeasuredCharacter, testing::ValuesIn (measuredProperties()),
                          [] (const testing::TestParamInfo<MeasuredProperty>& info) { return info.param.name; });

// A property that must move one way as the amount rises: a section whose amount is ignored,
// inverted or stuck fails here even where a single setting would still pass its bounds.
struct MonotonicProperty
{
    std::string name;
    int variantIndex;
    Measurement measure;
    double smallestRise;   // dB between neighbouring amounts; negative: it must fall at least this much
};

void PrintTo (const MonotonicProperty& property, std::ostream* out)
{
    *out << property.name;
}

// Steps measured today between amounts 0.25, 0.5 and 1: Tape THD +6.0 and +6.4 dB, Body's lift
// +1.7 and +3.2 dB, Sheen's +1.9 and +2.7 dB, Density's crest factor -0.2 and -0.4 dB.
// (Attack's crest lift levels off above 0.5, where its boost is held back, so it is not here.)
std::vector<MonotonicProperty> monotonicProperties()
{
    return {
        { "TapeThdAtMinus18dBFSRises", tape, thdAt (-18.0), 3.0 },
        { "BodyLowLiftRises", body, tilt (80.0, 5000.0), 0.8 },
        { "SheenHighLiftRises", sheen, tilt (10000.0, 200.0), 0.8 },
        { "DensityCrestFactorFalls", density, crestFactorChangeOfADrumHit(), -0.1 },
    };
}

class MovingWithAmount : public testing::TestWithParam<MonotonicProperty>
{
};

TEST_P (MovingWithAmount, FromQuarterToHalfToFull)
{
    const auto& property = GetParam();
    const double direction = property.smallestRise > 0.0 ? 1.0 : -1.0;
    double previous = 0.0;
    for (float amount : { 0.25f, 0.5f, 1.0f })
    {
        const double measured = property.measure ({ property.variantIndex, amount });
        if (amount > 0.25f)
        {
            EXPECT_GE (direction * (measured - previous), std::abs (property.smallestRise))
                << property.name << " from the amount before to " << amount << ": " << previous << " -> " << measured;
        }
        previous = measured;
    }
}

INSTANTIATE_TEST_SUITE_P (Products, MovingWithAmount, testing::ValuesIn (monotonicProperties()),
                          [] (const testing::TestParamInfo<MonotonicProperty>& info) { return info.param.name; });
}   // namespace
