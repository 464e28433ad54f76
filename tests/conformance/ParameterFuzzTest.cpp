/*
 * Drives a plug-in with random parameter values from two threads at once while it processes a loud
 * signal, then checks the output and what the audio thread did. fuzzRows() builds the cases and
 * the test body runs one of them. Both threads share one session: the audio thread processes until
 * the input is used up and then clears audioRunning, which ends the main thread's loop. The output
 * and the counts are read after join(), when nothing writes to them from the audio thread.
 */
#include "tests/conformance/AudioThreadTally.h"
#include "tests/conformance/ConformanceProducts.h"
#include "tests/conformance/ParameterChanges.h"
#include "tests/conformance/TestSignals.h"
#include "tests/conformance/Vst3Session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace
{
struct FuzzRow
{
    ConformanceProduct product;
    double rate;
    int channels;
    int blockSize;   // 0: random sizes from 0 to 8192 per call
};

void PrintTo (const FuzzRow& row, std::ostream* out)
{
    *out << row.product.label << " " << row.rate << " Hz " << row.channels << " ch, blocks " << row.blockSize;
}

std::vector<FuzzRow> fuzzRows()
{
    std::vector<FuzzRow> rows {
        { tapeProduct, 48000.0, 2, 0 },    { tapeProduct, 44100.0, 1, 32 },   { masterProduct, 48000.0, 2, 0 },
        { masterProduct, 96000.0, 1, 32 }, { masterProduct, 44100.0, 2, 32 },
    };
    // The tape product has its rows above, so it is skipped here; wrapping one side in std::string
    // makes this compare the target's text and not two pointers.
    for (const auto& product : familyProducts)
        if (! product.fullChain && std::string (product.target) != tapeProduct.target)
            rows.push_back ({ product, 48000.0, 2, 0 });
    return rows;
}

constexpr int automationInterval = 32;   // samples between two values of every parameter
constexpr int largestBlock = 8192;
constexpr double fuzzedSeconds = 2.0;

class ParameterFuzz : public testing::TestWithParam<FuzzRow>
{
};

// Every parameter gets a random value every 32 samples inside the process calls (as sample-
// accurate host automation), while the message thread sets random values too (as a host's
// automation lanes and generic editor do). For full-scale input the output stays finite, normal
// and within the product's bound. The audio thread allocates nothing and takes only the
// framework's locks (AudioThreadTally::frameworkLocksAllowed).
TEST_P (ParameterFuzz, RandomValuesFromTheAudioAndMessageThreads)
{
    const auto& row = GetParam();
    // Prepared for the largest block whatever the row's block size, since a random size may reach
    // 8192.
    Vst3Session session (row.product.target, row.rate, largestBlock, row.channels);
    const int length = (int) (fuzzedSeconds * row.rate);
    const auto input = TestSignals::musicLike (row.channels, length, row.rate, 1.0f, 7);
    juce::AudioBuffer<float> output (row.channels, length);

    std::atomic<bool> audioRunning { true };
    std::thread audio (
        [&]
        {
            // Fixed seeds make the block sizes and values on this thread repeat from run to run;
            // how the message thread's changes fall between them still depends on timing.
            std::mt19937 random (11);
            std::uniform_int_distribution<int> randomSize (0, largestBlock);
            std::uniform_real_distribution<double> value (0.0, 1.0);
            ParameterChanges changes;

            for (int done = 0; done < length;)
            {
                // The minimum trims the last block to what is left. A random size of 0 makes a
                // process call without samples, and done stays put until a later draw is larger.
                const int size = std::min (length - done, row.blockSize > 0 ? row.blockSize : randomSize (random));
                changes.clear();
                // The maximum with 1 lets an empty block still carry one set of values, at offset
                // 0. A block of 8192 samples gives 8192 / 32 = 256 points per parameter, within
                // the 512 a queue holds.
                for (int offset = 0; offset < std::max (size, 1); offset += automationInterval)
                    for (const auto& parameter : session.parameters())
                        changes.add (parameter.id, offset, value (random));
                session.process (input, output, done, size, &changes);
                done += size;
            }
            audioRunning = false;
        });

    std::mt19937 random (13);
    // The distribution includes its upper bound, hence the - 1; the session must have at least one
    // parameter for the range to be valid.
    std::uniform_int_distribution<int> anyParameter (0, (int) session.parameters().size() - 1);
    std::uniform_real_distribution<double> value (0.0, 1.0);
    std::uint64_t messageThreadChanges = 0;
    while (audioRunning)
    {
        session.setParameter (anyParameter (random), value (random));
        ++messageThreadChanges;
    }
    audio.join();

    EXPECT_TRUE (TestSignals::allFiniteNormalAndWithin (output, 0, length, row.product.outputBound))
        << "peak " << TestSignals::peakOf (output, 0, length);
    const auto& counts = session.counts();
    std::cout << "[ fuzz ] " << counts.calls << " calls, " << counts.samples << " samples, " << counts.parameterChanges
              << " parameter changes on the audio thread, " << messageThreadChanges << " on the message thread; "
              << counts.allocations << " allocations, " << counts.locks << " locks; peak "
              << TestSignals::peakOf (output, 0, length) << std::endl;
    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_TRUE (AudioThreadTally::frameworkLocksAllowed (counts.blocks, counts.parameterChanges, counts.locks));
}

INSTANTIATE_TEST_SUITE_P (Family, ParameterFuzz, testing::ValuesIn (fuzzRows()),
                          [] (const auto& info)
                          {
                              // Test names may hold only letters, digits and underscores, so the
                              // rate is cast to int to lose the decimal point. A 48000 Hz stereo
                              // row with block size 0 ends in "_48000Hz_stereo_random_blocks".
                              return std::string (info.param.product.label) + "_"
                                  + std::to_string ((int) info.param.rate) + "Hz_"
                                  + (info.param.channels == 1 ? "mono" : "stereo") + "_"
                                  + (info.param.blockSize > 0 ? std::to_string (info.param.blockSize)
                                                              : std::string ("random"))
                                  + "_blocks";
                          });
}   // namespace
