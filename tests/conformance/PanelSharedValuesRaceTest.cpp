#include "processor/shell/EmberFinish.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// The values the audio thread shares with the panel: the display record and the limiter's
// reduction. The audio thread measures and publishes while, on the message thread, the panel's
// tick reads them (updateCount first, with acquire order), flips the showing flag and takes the
// input-over flag, and the host moves parameters. Meant for ThreadSanitizer builds, where any
// unsynchronised access among them fails the run; elsewhere it checks that the panel sees the
// measurements arrive.
TEST (PanelSharedValues, AudioThreadPublishesWhileThePanelReads)
{
    constexpr int blockSize = 256, blocks = 3000;
    EmberFinish processor (-1);
    processor.getParameterTree().getParameter ("limiter_enabled")->setValueNotifyingHost (1.0f);
    processor.prepareToPlay (48000.0, blockSize);
    auto& record = processor.getDisplayRecord();
    record.displayActive.store (true);

    std::atomic<bool> audioRunning { true };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            for (int block = 0; block < blocks; ++block)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, 1.5f * std::sin (0.01f * (float) (block * blockSize + i)));
                processor.processBlock (buffer, midi);
            }
            audioRunning = false;
        });

    auto* inputGain = processor.getParameterTree().getParameter ("in");
    std::int32_t lastCount = 0;
    int measurementsSeen = 0, oversTaken = 0, ticks = 0;
    float sum = 0.0f;
    while (audioRunning)
    {
        const auto count = record.updateCount.load (std::memory_order_acquire);
        if (count != lastCount)
        {
            lastCount = count;
            ++measurementsSeen;
            sum += record.inputLevel.load (std::memory_order_relaxed)
                + record.highBandLevel.load (std::memory_order_relaxed)
                + record.lowBandLevel.load (std::memory_order_relaxed)
                + record.midBandLevel.load (std::memory_order_relaxed)
                + record.tempoBpm.load (std::memory_order_relaxed) + record.beatPhase.load (std::memory_order_relaxed)
                + record.history[record.historyCount.load (std::memory_order_relaxed) % DisplayRecord::historySize]
                      .load (std::memory_order_relaxed);
        }
        oversTaken += record.inputOver.exchange (false) ? 1 : 0;
        sum += processor.getLimiterReduction().load (std::memory_order_relaxed);
        record.displayActive.store (++ticks % 7 != 0);   // hidden now and then
        inputGain->setValueNotifyingHost ((float) (ticks % 100) / 100.0f);
    }
    audio.join();

    EXPECT_GT (measurementsSeen, 0);
    EXPECT_GT (oversTaken, 0) << "a 1.5 peak at the input is an over";
    EXPECT_TRUE (std::isfinite (sum));
}
