/*
 * Feeds small hand-made buffers to a DisplayFeed and reads the results back from the atomics of
 * its DisplayRecord. Each feed is prepared with a rate first, because the rate sets the history
 * step, and state such as the history phase then carries over from one analysed chunk to the next.
 * The expected values are worked out by hand or from a closed form. Two tests go through a whole
 * EmberFinish instead, to check when the processor runs the analysis and which variant reports an
 * input over.
 */
#include "processor/display/DisplayFeed.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace
{
using Block = juce::dsp::AudioBlock<const float>;

// A play head that reports whatever the test sets.
struct FakePlayHead : juce::AudioPlayHead
{
    // Returns whatever the test stored; an empty Optional plays a host that has a play head but no
    // position to give.
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    juce::Optional<PositionInfo> position;
};

// Passes the whole buffer as one chunk. The null defaults stand for a product without input gain
// and a host without a play head.
void analyse (DisplayFeed& feed, const juce::AudioBuffer<float>& buffer, const std::atomic<float>* inputGain = nullptr,
              juce::AudioPlayHead* playHead = nullptr)
{
    feed.displayAnalysis (Block (buffer.getArrayOfReadPointers(), (size_t) buffer.getNumChannels(),
                                 (size_t) buffer.getNumSamples()),
                          inputGain, playHead);
}

// The length comes from a alone, so b must hold at least as many samples.
juce::AudioBuffer<float> stereoOf (std::vector<float> a, std::vector<float> b)
{
    juce::AudioBuffer<float> buffer (2, (int) a.size());
    for (int i = 0; i < (int) a.size(); ++i)
        buffer.setSample (0, i, a[(size_t) i]), buffer.setSample (1, i, b[(size_t) i]);
    return buffer;
}

// Reads from slot 0 upwards, which is stream order only while count stays within historySize;
// beyond that the index wraps and slots repeat.
std::vector<float> historyOf (const DisplayRecord& record, uint32_t count)
{
    std::vector<float> values;
    for (uint32_t k = 0; k < count; ++k)
        values.push_back (record.history[k % DisplayRecord::historySize].load());
    return values;
}

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
}   // namespace

// The expected steps match rate / 10000 rounded to the nearest whole number: 44100 gives 4.41 and
// so 4, 48000 gives 4.8 and so 5. The halfway case, 25000 with 2.5, goes down to 2, and 8000 with
// 0.8 gives 1.
TEST (DisplayFeed, HistoryStepFollowsTheRate)
{
    const std::pair<double, int> rows[] = { { 8000.0, 1 },  { 25000.0, 2 },  { 44100.0, 4 },  { 48000.0, 5 },
                                            { 88200.0, 9 }, { 96000.0, 10 }, { 192000.0, 19 } };
    for (const auto& [rate, step] : rows)
    {
        DisplayFeed feed;
        feed.prepare (rate);
        EXPECT_EQ (feed.getHistoryStep(), step) << rate;
    }
}

TEST (DisplayFeed, TheHistoryTakesEveryStepthSampleAcrossChunks)
{
    // A ramp cut into uneven chunks comes out as every fourth sample of the whole stream.
    const std::vector<int> chunks { 10, 3, 1, 7, 64, 2, 5 };
    const int total = std::accumulate (chunks.begin(), chunks.end(), 0);
    DisplayFeed feed;
    feed.prepare (44100.0);

    int start = 0;
    for (int length : chunks)
    {
        juce::AudioBuffer<float> chunk (1, length);
        for (int i = 0; i < length; ++i)
            chunk.setSample (0, i, (float) (start + i) / 1000.0f);
        analyse (feed, chunk);
        start += length;
        // The phase is the number of samples to skip in the next chunk before one is taken. After
        // 10 samples, 0, 4 and 8 have been taken and 12 comes next, at index 2 of the following
        // chunk: (4 - 2) % 4 = 2.
        EXPECT_EQ (feed.getHistoryPhase(), (4 - start % 4) % 4) << "after " << start << " samples";
    }

    const auto count = feed.record().historyCount.load();
    // Rounded up, because sample 0 counts: the 92 samples give 95 / 4 = 23 values, the last one
    // from sample 88.
    EXPECT_EQ (count, (uint32_t) (total + 3) / 4);
    const auto history = historyOf (feed.record(), count);
    for (uint32_t k = 0; k < count; ++k)
        EXPECT_EQ (history[k], (float) (4 * k) / 1000.0f) << k;
}

TEST (DisplayFeed, AChunkShorterThanTheStepMayTakeNothing)
{
    DisplayFeed feed;
    feed.prepare (48000.0);   // every fifth sample
    analyse (feed, stereoOf ({ 0.5f, 0, 0 }, { 0, 0, 0 }));
    const float level = feed.record().inputLevel.load();
    // Sample 0 was taken and the next is sample 5, two past the end of this chunk of three.
    EXPECT_EQ (feed.getHistoryPhase(), 2);

    analyse (feed, stereoOf ({ 0.9f }, { 0.9f }));
    EXPECT_EQ (feed.record().inputLevel.load(), level) << "no history sample, level kept";
    EXPECT_EQ (feed.getHistoryPhase(), 1);
    EXPECT_EQ (feed.record().historyCount.load(), 1u);
    EXPECT_EQ (feed.record().updateCount.load(), 2) << "band levels and the count still update";
    EXPECT_GT (feed.record().highBandLevel.load(), 0.0f);
}

// The rows fit a choice of channel 0 when |a| >= |b| and channel 1 otherwise, made before the
// value is checked. A NaN on either side makes that comparison false, so channel 1 is taken even
// when it holds the NaN itself. A non-finite pick becomes 0 and is not held at 2, which is why
// infinity does not show as a full-scale value.
TEST (DisplayFeed, HistorySamplesTakeTheLouderChannelWithinRange)
{
    struct Row
    {
        float a, b, expected;
        const char* what;
    };
    const Row rows[] = {
        { 0.3f, -0.5f, -0.5f, "louder channel 1" },
        { -0.7f, 0.2f, -0.7f, "louder channel 0" },
        { 0.4f, -0.4f, 0.4f, "a tie takes channel 0" },
        { 3.0f, 0.0f, 2.0f, "held at 2" },
        { -3.0f, 0.0f, -2.0f, "held at -2" },
        { notANumber, 0.1f, 0.1f, "a NaN spoils the comparison: channel 1" },
        { 0.1f, notANumber, 0.0f, "a NaN taken becomes 0" },
        { inf, 0.1f, 0.0f, "infinity becomes 0" },
    };
    for (const auto& row : rows)
    {
        DisplayFeed feed;
        feed.prepare (8000.0);   // every sample
        analyse (feed, stereoOf ({ row.a }, { row.b }));
        EXPECT_EQ (feed.record().history[0].load(), row.expected) << row.what;
    }
}

TEST (DisplayFeed, InputLevelMixesRmsAndPeak)
{
    DisplayFeed feed;
    feed.prepare (8000.0);
    analyse (feed, stereoOf ({ 0.6f, -0.2f, 0.0f, 3.0f }, { 0, 0, 0, 0 }));
    // The sample of 3 enters both the RMS and the peak as 2, its value after the limit, hence the
    // 4.0 here. The level comes to 0.7 * 1.0488 + 0.3 * 2 = 1.334.
    const float rms = std::sqrt ((0.36f + 0.04f + 0.0f + 4.0f) / 4.0f);
    EXPECT_NEAR (feed.record().inputLevel.load(), 0.7f * rms + 0.3f * 2.0f, 1e-6f);
}

// Two identical channels must read the same as one. That holds for the band levels only if their
// energy is averaged over the channels; a plain sum would read higher by a factor of 1.414.
TEST (DisplayFeed, MonoUsesChannelZeroForEverything)
{
    auto signal = harness::noiseBuffer (1, 512, 0.5f);
    juce::AudioBuffer<float> doubled (2, 512);
    doubled.copyFrom (0, 0, signal, 0, 0, 512);
    doubled.copyFrom (1, 0, signal, 0, 0, 512);

    DisplayFeed mono, stereo;
    mono.prepare (44100.0);
    stereo.prepare (44100.0);
    analyse (mono, signal);
    analyse (stereo, doubled);

    // 512 samples at a step of 4 fill exactly 128 history values.
    EXPECT_EQ (historyOf (mono.record(), 128), historyOf (stereo.record(), 128));
    EXPECT_NEAR (mono.record().lowBandLevel.load(), stereo.record().lowBandLevel.load(), 1e-6f);
    EXPECT_NEAR (mono.record().midBandLevel.load(), stereo.record().midBandLevel.load(), 1e-6f);
    EXPECT_NEAR (mono.record().highBandLevel.load(), stereo.record().highBandLevel.load(), 1e-6f);
}

TEST (DisplayFeed, BandLevelsSeparateLowMidAndHigh)
{
    // A settled sine of amplitude 1 has an RMS of 0.707 in its own band and little elsewhere.
    struct Row
    {
        float frequency;
        float low, mid, high;
    };
    // The mid column is not zero for the outer tones because that band is a single band-pass
    // section, which falls off more gently than the two sections in series behind the low and high
    // bands.
    const Row rows[] = { { 60.0f, 0.707f, 0.03f, 0.0f },
                         { 1700.0f, 0.0f, 0.707f, 0.0f },
                         { 12000.0f, 0.0f, 0.1f, 0.707f } };
    for (const auto& row : rows)
    {
        DisplayFeed feed;
        feed.prepare (48000.0);
        const auto sine = harness::sineBuffer (1, 48000, row.frequency, 48000.0f, 1.0f);
        analyse (feed, sine);   // lets the filters settle
        // One second holds whole cycles of each of these frequencies, so the repeat joins on
        // without a jump and the second reading is free of the start-up transient.
        analyse (feed, sine);
        const auto& r = feed.record();
        EXPECT_NEAR (r.lowBandLevel.load(), row.low, 0.03f) << row.frequency;
        EXPECT_NEAR (r.midBandLevel.load(), row.mid, 0.03f) << row.frequency;
        EXPECT_NEAR (r.highBandLevel.load(), row.high, 0.03f) << row.frequency;
    }
}

TEST (DisplayFeed, TransportFromThePlayHead)
{
    using Info = juce::AudioPlayHead::PositionInfo;
    // An empty Optional leaves that field unset, as a host does when it cannot supply the value.
    auto position = [] (juce::Optional<double> bpm, juce::Optional<double> ppq, bool playing)
    {
        Info info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    };
    struct Row
    {
        bool hasPlayHead;
        juce::Optional<Info> info;
        float tempo, beat;
        const char* what;
    };
    // Tempo 0 means unknown and beat -1 means no running beat. The phase is the position minus its
    // floor, so it also rises before the start: -0.75 - (-1) = 0.25. Stopping clears only the beat
    // and keeps the tempo.
    const Row rows[] = {
        { false, {}, 0.0f, -1.0f, "no play head" },
        { true, {}, 0.0f, -1.0f, "no position" },
        { true, position (120.0, 5.25, true), 120.0f, 0.25f, "playing" },
        { true, position (120.0, 5.25, false), 120.0f, -1.0f, "stopped" },
        { true, position ({}, 2.5, true), 0.0f, 0.5f, "no tempo" },
        { true, position (-90.0, {}, true), 0.0f, -1.0f, "negative tempo, no position" },
        { true, position (std::numeric_limits<double>::infinity(), std::nan (""), true), 0.0f, -1.0f, "non-finite" },
        { true, position (90.0, -0.75, true), 90.0f, 0.25f, "before the start" },
    };
    for (const auto& row : rows)
    {
        DisplayFeed feed;
        feed.prepare (48000.0);
        FakePlayHead playHead;
        playHead.position = row.info;
        analyse (feed, stereoOf ({ 0.1f }, { 0.1f }), nullptr, row.hasPlayHead ? &playHead : nullptr);
        EXPECT_EQ (feed.record().tempoBpm.load(), row.tempo) << row.what;
        EXPECT_EQ (feed.record().beatPhase.load(), row.beat) << row.what;
    }
}

TEST (DisplayFeed, BeatPhaseStaysBelowOne)
{
    DisplayFeed feed;
    feed.prepare (48000.0);
    FakePlayHead playHead;
    juce::AudioPlayHead::PositionInfo info;
    // The fraction 0.9999999999 fits in a double but rounds to 1.0f as a float, so a phase taken
    // below 1 in double can still reach 1 once it is stored.
    info.setPpqPosition (4.0 - 1e-10);
    info.setIsPlaying (true);
    playHead.position = info;
    analyse (feed, stereoOf ({ 0.1f }, { 0.1f }), nullptr, &playHead);
    EXPECT_LT (feed.record().beatPhase.load(), 1.0f);
}

TEST (DisplayFeed, InputOverAtTheRawInputGain)
{
    struct Row
    {
        bool hasInputGain;
        float gainDb;
        float peak;
        bool over;
    };
    // The peak is scaled by the gain and compared with 1, which itself counts as over. At -6 dB a
    // peak of 1.5 becomes about 0.75 and passes; at +6 dB a peak of 0.6 becomes about 1.2 and is
    // over.
    const Row rows[] = {
        { false, 0.0f, 5.0f, false },   // a product without input gain never reports it
        { true, 0.0f, 1.0f, true },   { true, 0.0f, 0.99f, false }, { true, -6.0f, 1.5f, false },
        { true, 6.0f, 0.6f, true },   { true, 0.0f, inf, true },
    };
    for (const auto& row : rows)
    {
        DisplayFeed feed;
        feed.prepare (48000.0);
        std::atomic<float> gain { row.gainDb };
        // The peak is negative, on channel 1 and at sample 1, which the history step of 5 skips.
        // It is found only if each sample of both channels is checked by magnitude.
        analyse (feed, stereoOf ({ 0.1f, 0.2f }, { 0.0f, -row.peak }), row.hasInputGain ? &gain : nullptr);
        EXPECT_EQ (feed.record().inputOver.load(), row.over) << row.gainDb << " dB, peak " << row.peak;
    }
}

TEST (DisplayFeed, InputOverOnlyInTheFullChain)
{
    for (int variant : { -1, 0, 1, 2, 3, 4 })
    {
        EmberFinish processor (variant);
        // Measuring depends on this flag; without it inputOver would stay unset for the full chain
        // too.
        processor.getDisplayRecord().displayActive = true;
        processor.prepareToPlay (48000.0, 64);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (0, 10, 1.5f);
        harness::process (processor, buffer);
        EXPECT_EQ (processor.getDisplayRecord().inputOver.load(), variant < 0) << variant;
    }
}

TEST (DisplayFeed, NothingIsMeasuredWhileThePanelIsClosed)
{
    EmberFinish processor (1);
    auto& record = processor.getDisplayRecord();
    processor.prepareToPlay (48000.0, 256);

    auto buffer = harness::noiseBuffer (2, 1000, 0.5f);
    harness::process (processor, buffer);
    EXPECT_EQ (record.updateCount.load(), 0);
    EXPECT_EQ (record.historyCount.load(), 0u);

    record.displayActive = true;
    harness::process (processor, buffer);
    // 1000 samples with a prepared size of 256 are cut into 256 + 256 + 256 + 232.
    EXPECT_EQ (record.updateCount.load(), 4) << "once per chunk of at most 256";

    record.displayActive = false;
    harness::process (processor, buffer);
    EXPECT_EQ (record.updateCount.load(), 4);
}

// With no samples there is nothing to average over, so the call must leave the record as it was,
// update count included.
TEST (DisplayFeed, AnEmptyChunkMeasuresNothing)
{
    DisplayFeed feed;
    feed.prepare (48000.0);
    juce::AudioBuffer<float> empty (2, 0);
    analyse (feed, empty);
    EXPECT_EQ (feed.record().updateCount.load(), 0);
}

TEST (DisplayFeed, PrepareRestartsThePhaseButKeepsTheHistory)
{
    DisplayFeed feed;
    feed.prepare (44100.0);
    analyse (feed, harness::noiseBuffer (2, 10, 0.5f));
    EXPECT_EQ (feed.record().historyCount.load(), 3u);
    EXPECT_EQ (feed.getHistoryPhase(), 2);

    feed.prepare (48000.0);
    // Checked directly because the count below cannot show it: a leftover phase of 2 would take
    // samples 2 and 7, also two values, just as a restart takes 0 and 5.
    EXPECT_EQ (feed.getHistoryPhase(), 0);
    analyse (feed, harness::noiseBuffer (2, 10, 0.5f));
    // The count runs on across prepare: 3 values from before plus 2 at the new step of 5.
    EXPECT_EQ (feed.record().historyCount.load(), 5u);
}
