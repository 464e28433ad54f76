/*
 * Holds the preset table and the lookups over it. Callers get the whole table by reference or
 * pointers to its entries, so no preset is copied on the way out; the table is const and lasts
 * until the program ends, so those pointers stay valid after the vector that carried them is gone.
 * A search by name first narrows the table to one product and then compares in lower case, so two
 * products may use the same preset name. The slug comes from the name alone, so renaming a preset
 * changes its slug too.
 */
#include "presets/FactoryPresets.h"

#include <algorithm>
#include <cctype>

namespace
{
using namespace productVariants;

// The one place the presets are written. Amounts run from 0 to 1; the Hexley Master's gains are in
// dB and its limiter release in ms. The limiter's threshold works as a drive: it raises the level
// by minus the threshold and holds the peaks at full scale, so a lower threshold is louder. Where a
// master adds level on purpose, the limiter holds the peaks; elsewhere the output gain takes back
// roughly what the sections add on the renderer's demo, so comparing with the dry sound is fair.
const std::vector<FactoryPreset> table {
    // Tape: saturation with make-up gain.
    { tape, "Subtle Glue", "a touch of tape on a mix bus or a whole mix", { { "heat", 0.2 } } },
    { tape, "Vocal Warmth", "rounds a vocal's peaks and thickens it without audible distortion", { { "heat", 0.3 } } },
    { tape, "Warm Bus", "warmth and gently rounded peaks for a group or mix bus", { { "heat", 0.45 } } },
    { tape, "Drum Crunch", "obvious tape compression and grit on drums", { { "heat", 0.8 } } },
    { tape, "Hot Tape", "the full drive, for parallel busses and effects", { { "heat", 1.0 } } },

    // Body: weight in the low end.
    { body, "Full Mix Body", "a little more low-end weight across a whole mix", { { "weight", 0.25 } } },
    { body, "Bass Weight", "a fuller, rounder bass guitar or synth bass", { { "weight", 0.5 } } },
    { body, "Kick Thump", "more thump from a kick drum or a drum bus", { { "weight", 0.7 } } },
    { body, "Thin Source", "body for a thin recording or a small-sounding instrument", { { "weight", 0.9 } } },

    // Sheen: air and shine in the highs.
    { sheen, "Mix Sparkle", "a gentle lift of the top octave on a mix", { { "air", 0.25 } } },
    { sheen, "Vocal Air", "breath and presence for a vocal", { { "air", 0.45 } } },
    { sheen, "Cymbal Shine", "shine on overheads, cymbals and acoustic guitars", { { "air", 0.6 } } },
    { sheen, "Dull Recording", "brings back the top of a dull or over-filtered recording", { { "air", 0.85 } } },

    // Attack: the front of each note.
    { attack, "Acoustic Pick", "defines the pick attack of acoustic guitar and piano", { { "punch", 0.3 } } },
    { attack, "Percussive Bass", "more click and definition from a bass", { { "punch", 0.45 } } },
    { attack, "Snappy Drums", "sharper snare and kick hits", { { "punch", 0.6 } } },
    { attack, "Drum Bus Punch", "strong transient emphasis on a drum bus", { { "punch", 0.8 } } },

    // Density: thickness and sustain.
    { density, "Mix Cohesion", "holds a mix together with a little density", { { "ignite", 0.2 } } },
    { density, "Glued Drum Bus", "a denser, glued drum bus", { { "ignite", 0.4 } } },
    { density, "Thick Vocal", "a thicker, more even vocal", { { "ignite", 0.5 } } },
    { density, "Dense Bass", "an even, sustained bass that sits under the mix", { { "ignite", 0.65 } } },

    // Hexley Master: the whole strip.
    { master,
      "Gentle Master",
      "light colour from every section, no limiting",
      { { "weight", 0.15 }, { "ignite", 0.15 }, { "heat", 0.2 }, { "air", 0.15 }, { "punch", 0.1 }, { "out", -1.5 } } },
    { master,
      "Warm Master",
      "a warmer, rounder master with tape weight",
      { { "weight", 0.3 }, { "ignite", 0.2 }, { "heat", 0.4 }, { "air", 0.05 }, { "punch", 0.05 }, { "out", -3.5 } } },
    { master,
      "Bright Master",
      "an open, airy master for a dull mix",
      { { "weight", 0.1 }, { "ignite", 0.15 }, { "heat", 0.2 }, { "air", 0.4 }, { "punch", 0.15 }, { "out", -1.5 } } },
    { master,
      "Acoustic Master",
      "gentle colour and transparent peak control for acoustic music",
      { { "weight", 0.1 },
        { "ignite", 0.1 },
        { "heat", 0.15 },
        { "air", 0.25 },
        { "punch", 0.2 },
        { "limiter_enabled", 1 },
        { "limiter_threshold", -1.0 },
        { "limiter_release", 300 } } },
    { master,
      "Streaming Master",
      "moderate loudness, the limiter catching only the loudest peaks",
      { { "in", 1.0 },
        { "weight", 0.15 },
        { "ignite", 0.25 },
        { "heat", 0.3 },
        { "air", 0.2 },
        { "punch", 0.15 },
        { "limiter_enabled", 1 },
        { "limiter_threshold", -1.0 },
        { "limiter_release", 150 } } },
    { master,
      "Loud Master",
      "a loud, dense master with the limiter working",
      { { "in", 3.0 },
        { "weight", 0.2 },
        { "ignite", 0.4 },
        { "heat", 0.45 },
        { "air", 0.25 },
        { "punch", 0.2 },
        { "limiter_enabled", 1 },
        { "limiter_threshold", -1.0 },
        { "limiter_release", 60 } } },
    { master,
      "Club Master",
      "heavy low end and punch, as loud as it gets",
      { { "in", 4.0 },
        { "weight", 0.45 },
        { "ignite", 0.45 },
        { "heat", 0.5 },
        { "air", 0.3 },
        { "punch", 0.35 },
        { "limiter_enabled", 1 },
        { "limiter_threshold", -0.3 },
        { "limiter_release", 40 } } },
    { master,
      "Rock Master",
      "driven tape and density for guitars and live drums",
      { { "in", 2.0 },
        { "weight", 0.25 },
        { "ignite", 0.35 },
        { "heat", 0.6 },
        { "air", 0.2 },
        { "punch", 0.3 },
        { "limiter_enabled", 1 },
        { "limiter_threshold", -1.0 },
        { "limiter_release", 80 } } },
    { master,
      "Hip-Hop Master",
      "deep low end and hard-hitting drums",
      { { "in", 2.0 },
        { "weight", 0.55 },
        { "ignite", 0.3 },
        { "heat", 0.35 },
        { "air", 0.2 },
        { "punch", 0.4 },
        { "limiter_enabled", 1 },
        { "limiter_threshold", -1.0 },
        { "limiter_release", 50 } } },
    { master,
      "Mix Bus Glue",
      "density and tape on the mix bus while mixing, no limiting",
      { { "weight", 0.1 },
        { "ignite", 0.3 },
        { "heat", 0.3 },
        { "air", 0.1 },
        { "attack_enabled", 0 },
        { "out", -2.5 } } },
    { master,
      "Drum Bus",
      "punch, crunch and weight for a drum group",
      { { "weight", 0.3 }, { "ignite", 0.35 }, { "heat", 0.6 }, { "air", 0.2 }, { "punch", 0.6 }, { "out", -6.0 } } },
    { master,
      "Vocal Bus",
      "density, warmth and air for a vocal group",
      { { "body_enabled", 0 },
        { "ignite", 0.4 },
        { "heat", 0.3 },
        { "air", 0.45 },
        { "punch", 0.1 },
        { "out", -3.0 } } },
    { master,
      "Tape Only",
      "the tape section alone, level-matched",
      { { "body_enabled", 0 },
        { "density_enabled", 0 },
        { "heat", 0.5 },
        { "sheen_enabled", 0 },
        { "attack_enabled", 0 },
        { "out", -2.3 } } },
    { master,
      "Safety Limiter",
      "no colour and no added level: only the limiter, holding peaks at full scale",
      { { "body_enabled", 0 },
        { "density_enabled", 0 },
        { "tape_enabled", 0 },
        { "sheen_enabled", 0 },
        { "attack_enabled", 0 },
        { "limiter_enabled", 1 },
        { "limiter_threshold", 0.0 },
        { "limiter_release", 100 } } },
};

// Takes the text by value and changes that copy in place, so the caller's string is untouched.
// findPreset passes both sides of its comparison through here: "WARM bus" and "Warm Bus" both
// become "warm bus".
std::string lowerCase (std::string text)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, and a plain char can be negative for bytes above 127. The work is done byte by
    // byte, so a multi-byte UTF-8 letter is not folded as one character.
    std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    return text;
}
}   // namespace

// Gives access to the one table rather than a copy, so the order and the addresses of the entries
// are the same on every call.
const std::vector<FactoryPreset>& factoryPresets()
{
    return table;
}

// An index of 0 or more must match exactly, while any negative index means the full chain: -1 and
// -5 both select each entry whose own index is negative. A product without entries gives an empty
// vector, not an error.
std::vector<const FactoryPreset*> presetsOf (int variantIndex)
{
    std::vector<const FactoryPreset*> found;

    // The loop variable has to be a reference, since its address is what gets stored. With a copy,
    // each pointer would dangle as soon as its pass ended.
    for (const auto& preset : table)
        if (preset.variantIndex == variantIndex || (variantIndex < 0 && preset.variantIndex < 0))
            found.push_back (&preset);

    return found;
}

// Searches only the given product, so a name that exists solely under another product is not
// found. With the tape index, "warm bus" finds "Warm Bus"; with the full chain's index the same
// text gives null.
const FactoryPreset* findPreset (int variantIndex, const std::string& name)
{
    // The temporary vector lives until the loop ends and the presets outlive it, so returning the
    // pointer from inside is sound. The first match in table order wins; within one product, a
    // later name differing only in letter case could not be reached.
    for (const auto* preset : presetsOf (variantIndex))
        if (lowerCase (preset->name) == lowerCase (name))
            return preset;

    // Reached for an unknown name and for a product with no presets alike, so the caller has to
    // test the result before using it.
    return nullptr;
}

// Keeps letters and digits in lower case and turns each run of other characters into one hyphen:
// "Hip-Hop Master" gives "hip-hop-master". Preset URIs are built from the result, so names within
// a product must still differ after this reduction; "Drum Bus" and "Drum-Bus" would both give
// "drum-bus".
std::string presetSlug (const FactoryPreset& preset)
{
    std::string slug;

    // The temporary string is kept alive for the whole loop by the range-for itself. Reading its
    // characters as unsigned char keeps the arguments of isalnum and tolower in their defined
    // range.
    for (const unsigned char c : std::string (preset.name))
    {
        // A separator is added only after some kept character and never next to another hyphen.
        // This drops leading punctuation and makes "A & B" into "a-b", although three characters
        // stand between the letters.
        if (std::isalnum (c))
            slug += (char) std::tolower (c);
        else if (! slug.empty() && slug.back() != '-')
            slug += '-';
    }

    // A name that ends in punctuation still carries a hyphen here: "Loud!" is "loud-" before this
    // step and "loud" after it. The empty test must come first because back() on an empty string
    // is undefined; a name with no letters or digits gives an empty slug.
    while (! slug.empty() && slug.back() == '-')
        slug.pop_back();

    return slug;
}
