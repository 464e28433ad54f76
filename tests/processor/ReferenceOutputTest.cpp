// Every product rendered at 44.1 and 96 kHz from a fixed input with fixed settings, automation
// steps included, and held bit for bit to the digests in fixtures/reference-output.txt. Those
// digests are the sound users have heard: a change that moves one is a product decision, never a
// regenerated file. TOVREL_PRINT_REFERENCE=1 prints the present digests in the file's format.

#include "processor/shell/EmberFinish.h"
#include "processor/interface/SectionRegistry.h"
#include "tests/processor/ProcessorHarness.h"
#include "tests/support/InstructionSets.h"
#include "tests/support/Sha256.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace
{
using Settings = std::vector<std::pair<std::string, float>>;

// The settings at the start, at 45 % and at 70 % of the render.
struct ProductSettings
{
    // The first word of a digest's key. It must hold no white space, because committedDigests
    // splits each line of the file at white space.
    std::string name;
    // The index of a section in sectionTable, or -1 for the master product; render passes it to
    // the constructor of EmberFinish.
    int variant;
    // The middle and late lists name just what changes, so a parameter missing from them keeps the
    // value it had before.
    Settings start, middle, late;
};

std::vector<ProductSettings> products()
{
    std::vector<ProductSettings> rows;
    for (size_t index = 0; index < sectionTable.size(); ++index)
    {
        // The section's amount moves from 0.63 to 0.87, and then the section is switched off, so a
        // single render covers an amount step and a switch as well as steady settings.
        const auto& section = sectionTable[index];
        rows.push_back ({ juce::String (section.displayName).toLowerCase().toStdString(),
                          (int) index,
                          { { section.amountId, 0.63f } },
                          { { section.amountId, 0.87f } },
                          { { section.enabledId, 0.0f } } });
    }

    // The middle list moves the gains and all five amounts but leaves the limiter alone; the late
    // one switches a section off and raises the limiter threshold from -4 to -1.
    rows.push_back ({ "master",
                      -1,
                      { { "in", 3.0f },
                        { "weight", 0.55f },
                        { "ignite", 0.45f },
                        { "heat", 0.7f },
                        { "air", 0.35f },
                        { "punch", 0.6f },
                        { "out", -1.5f },
                        { "limiter_enabled", 1.0f },
                        { "limiter_threshold", -4.0f },
                        { "limiter_release", 60.0f } },
                      { { "in", -2.0f },
                        { "weight", 0.3f },
                        { "ignite", 0.8f },
                        { "heat", 1.0f },
                        { "air", 0.6f },
                        { "punch", 0.25f },
                        { "out", 2.0f } },
                      { { "sheen_enabled", 0.0f }, { "limiter_threshold", -1.0f } } });
    return rows;
}

constexpr double twoPi = 6.283185307179586;

// Four seconds of drums, bass and chords, a full-scale sweep, a burst of noise at +12 dB and a
// little silence, computed in double so the input is the same on every machine.
juce::AudioBuffer<float> referenceInput (double rate)
{
    // At 44.1 kHz these are 176400, 22050, 11025 and 11025 samples, 220500 in all, or five
    // seconds.
    const int program = (int) (4.0 * rate), sweep = (int) (0.5 * rate), burst = (int) (0.25 * rate),
              silence = (int) (0.25 * rate);
    juce::AudioBuffer<float> buffer (2, program + sweep + burst + silence);
    // No loop below writes the last quarter second, so the silence there comes from this call.
    buffer.clear();

    // One generator feeds both the hat and the final burst. Adding, removing or reordering a call
    // to nextNoise changes the later noise and with it the digests.
    uint32_t noise = 20261217u;
    const auto nextNoise = [&noise]
    {
        // The unsigned product wraps modulo 2^32 by definition. The shift keeps the upper 24 bits,
        // 0 to 16777215, which the next line maps to -1 up to just below 1.
        noise = noise * 1664525u + 1013904223u;
        return (double) (noise >> 8) / 8388608.0 - 1.0;
    };
    const double chordRoots[] = { 261.63, 220.0, 174.61, 196.0 };

    for (int i = 0; i < program; ++i)
    {
        const double t = i / rate;
        const double beat = std::fmod (t, 0.5), eighth = std::fmod (t, 0.25);
        const int bar = (int) (t / 1.0) % 4;

        // The sine's argument is the integral of a falling pitch: 50 + 70 exp(-beat / 0.04) Hz, so
        // each kick starts at 120 Hz and settles towards 50 Hz.
        const double kick = 0.8 * std::exp (-beat / 0.15)
            * std::sin (twoPi * (50.0 * beat + 70.0 * 0.04 * (1.0 - std::exp (-beat / 0.04))));
        const double hat = 0.2 * std::exp (-eighth / 0.03) * nextNoise();
        double bass = 0.0;
        for (int k = 1; k <= 6; ++k)
            bass += 0.25 / k * std::sin (twoPi * k * chordRoots[bar] / 4.0 * t);
        double left = 0.0, right = 0.0;
        // The root is weaker on the right and the fifth weaker on the left, and the hat below has
        // opposite signs, so the two channels differ.
        for (const double ratio : { 1.0, 1.26, 1.5 })
        {
            const double tone = 0.12 * std::sin (twoPi * chordRoots[bar] * ratio * t);
            left += tone * (ratio == 1.5 ? 0.4 : 1.0);
            right += tone * (ratio == 1.0 ? 0.4 : 1.0);
        }

        buffer.setSample (0, i, (float) (kick + hat + bass + left));
        buffer.setSample (1, i, (float) (kick - hat + bass + right));
    }

    for (int i = 0; i < sweep; ++i)
    {
        const double duration = sweep / rate, t = i / rate, octaves = std::log2 (20000.0 / 20.0);
        // The phase is the integral of 20 * 2^(octaves * t / duration) Hz, which rises from 20 Hz
        // to 20 kHz, below half the rate at 44.1 kHz too.
        const double phase = twoPi * 20.0 * duration / (octaves * std::log (2.0))
            * (std::pow (2.0, octaves * t / duration) - 1.0);
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, program + i, (float) std::sin (phase + ch * 0.3));
    }

    // A factor of about 3.98, so the burst goes far beyond full scale.
    const double plus12dB = std::pow (10.0, 12.0 / 20.0);
    for (int i = 0; i < burst; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, program + sweep + i, (float) (plus12dB * nextNoise()));

    return buffer;
}

void apply (EmberFinish& processor, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        harness::setValue (processor, id.c_str(), value);
}

// Renders in host blocks of changing length, the settings changing between blocks.
juce::AudioBuffer<float> render (const ProductSettings& product, double rate, wide::InstructionSet set)
{
    EmberFinish processor (product.variant);
    // The instruction set and the start settings are in place before prepareToPlay, so no block is
    // rendered without them.
    processor.useInstructionSet (set);
    apply (processor, product.start);
    processor.prepareToPlay (rate, 512);

    auto buffer = referenceInput (rate);
    const int length = buffer.getNumSamples();
    // At 44.1 kHz middle is sample 99225, but settings change only between blocks and the first
    // block from there on starts at 99308. The digests therefore depend on the block pattern too.
    // Both changes fall within the four seconds of program, so the sweep and the burst are heard
    // with the late settings.
    const int middle = (int) (0.45 * length), late = (int) (0.7 * length);
    // No length may exceed the 512 given to prepareToPlay. The uneven lengths make block starts
    // fall at shifting places.
    const int pattern[] = { 512, 333, 64, 511, 7 };

    bool middleApplied = false, lateApplied = false;
    for (int start = 0, piece = 0; start < length; ++piece)
    {
        if (start >= middle && ! middleApplied)
            apply (processor, product.middle), middleApplied = true;
        if (start >= late && ! lateApplied)
            apply (processor, product.late), lateApplied = true;

        // The last block is cut to what is left of the buffer.
        const int size = std::min (pattern[piece % 5], length - start);
        // This buffer refers to the samples of the large one, so processing happens in place and
        // the input becomes the output.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, size);
        harness::process (processor, block);
        start += size;
    }
    return buffer;
}

// Hashes the raw bytes of the floats, the whole left channel and then the right, so even 0.0 and
// -0.0 give different digests.
std::string digestOf (const juce::AudioBuffer<float>& buffer)
{
    Sha256 sha;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        sha.update (buffer.getReadPointer (ch), sizeof (float) * (size_t) buffer.getNumSamples());
    return sha.hexDigest();
}

// Each line holds product, rate, instruction set and digest. If the file can't be opened the map
// stays empty, and the test then fails at its first lookup.
std::map<std::string, std::string> committedDigests()
{
    std::map<std::string, std::string> digests;
    std::ifstream file (TOVREL_PROCESSOR_FIXTURES "/reference-output.txt");
    std::string line;
    while (std::getline (file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words (line);
        std::string product, rate, set, digest;
        words >> product >> rate >> set >> digest;
        digests[product + " " + rate + " " + set] = digest;
    }
    return digests;
}

struct ReferenceOutput : testing::TestWithParam<double>
{
};
}   // namespace

TEST_P (ReferenceOutput, EveryProductAndInstructionSetGivesTheCommittedBits)
{
    const double rate = GetParam();
    const auto expected = committedDigests();
    // Only the presence of the variable counts, not its value: setting it to 0 prints as well.
    const bool print = std::getenv ("TOVREL_PRINT_REFERENCE") != nullptr;

    for (const auto& product : products())
        for (const auto set : supportedSets())
        {
            const auto output = render (product, rate, set);
            const auto key = product.name + " " + std::to_string ((int) rate) + " " + nameOf (set);
            const auto digest = digestOf (output);
            // While printing, nothing is compared, so a run in this mode says nothing about
            // whether the digests still hold.
            if (print)
            {
                std::printf ("%s %s\n", key.c_str(), digest.c_str());
                continue;
            }

            const auto found = expected.find (key);
            // A missing key ends the test for this rate, whereas a differing digest is reported
            // and the loop goes on to the other products and sets.
            ASSERT_NE (found, expected.end()) << "no committed digest for " << key;
            EXPECT_EQ (digest, found->second)
                << key << ": output peak " << output.getMagnitude (0, output.getNumSamples()) << ", RMS "
                << output.getRMSLevel (0, 0, output.getNumSamples());
        }
}

INSTANTIATE_TEST_SUITE_P (Rates, ReferenceOutput, testing::Values (44100.0, 96000.0),
                          [] (const auto& info) { return std::to_string ((int) info.param); });
