#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <thread>

// A host's audio thread: prepares the processor at 48 kHz and runs its callback over random noise
// of the given peak, block after block, until destroyed, noting whether every output sample
// stayed finite. Tests run it while the user opens, closes and works the panel.
class NoiseAudioThread
{
public:
    static constexpr int blockSize = 256;

    NoiseAudioThread (juce::AudioProcessor& processorToRun, float peak, juce::int64 seed)
        : processor (processorToRun), noisePeak (peak), random (seed)
    {
        processor.prepareToPlay (48000.0, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~NoiseAudioThread()
    {
        running = false;
        thread.join();
    }

    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        while (running)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, noisePeak * (random.nextFloat() * 2.0f - 1.0f));
            processor.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    finite = finite && std::isfinite (buffer.getSample (ch, i));
            ++blocks;
        }
    }

    juce::AudioProcessor& processor;
    const float noisePeak;
    juce::Random random;
    std::atomic<bool> running { true };
    std::thread thread;
};
