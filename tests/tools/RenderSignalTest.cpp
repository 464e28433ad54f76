#include "tests/tools/RenderProcess.h"
#include "tests/tools/TemporaryFolder.h"
#include "tests/tools/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr int floatBits = 32;   // no quantisation between the render and the check

float peakOf (const juce::AudioBuffer<float>& buffer, int start)
{
    return buffer.getMagnitude (start, buffer.getNumSamples() - start);
}

int indexOfLargest (const juce::AudioBuffer<float>& buffer)
{
    const float* samples = buffer.getReadPointer (0);
    return (int) (std::max_element (samples, samples + buffer.getNumSamples(),
                                    [] (float a, float b) { return std::abs (a) < std::abs (b); })
                  - samples);
}

// At full heat the Tape curve is tanh(1.85 x) * 1.54 / 1.85, so a steady sine's peak follows from
// its amplitude. Runs through the product's whole audio path, so it needs the signal chain.
TEST (RenderSignal, TapeAtFullHeatGivesTheSaturationCurvesLevel_NeedsSignalChain)
{
    TemporaryFolder folder;
    constexpr float amplitude = 0.5f;
    writeAudioFile (folder.file ("sine.wav"), sineWave (1, 24000, 1000.0, rate, amplitude), rate, floatBits);

    const auto result = runRenderProgram ({ "--set", "heat=1", folder.path ("sine.wav"), folder.path ("tape.wav") });
    ASSERT_EQ (result.exitCode, 0) << result.standardError;

    const auto output = readAudioFile (folder.file ("tape.wav"));
    const double expectedPeak = std::tanh (1.85 * amplitude) * 1.54 / 1.85;
    // The sine's crest falls on a sample, and the oversampling filters are flat where its
    // harmonics carry weight; 0.1 % leaves room only for their ripple.
    EXPECT_NEAR (peakOf (output.samples, 12000), expectedPeak, 0.001 * expectedPeak);
}

// With the latency taken out, an impulse at the first sample comes out at the first sample, and
// one later on at its own place.
TEST (RenderSignal, LatencyCompensationAlignsAnImpulse)
{
    for (const int impulseAt : { 0, 1000 })
    {
        TemporaryFolder folder;
        juce::AudioBuffer<float> impulse (1, 2000);
        impulse.clear();
        impulse.setSample (0, impulseAt, 0.5f);
        writeAudioFile (folder.file ("impulse.wav"), impulse, rate, floatBits);

        const auto result = runRenderProgram ({ folder.path ("impulse.wav"), folder.path ("out.wav") });
        ASSERT_EQ (result.exitCode, 0) << result.standardError;

        const auto output = readAudioFile (folder.file ("out.wav"));
        EXPECT_EQ (output.samples.getNumSamples(), impulse.getNumSamples());
        EXPECT_EQ (indexOfLargest (output.samples), impulseAt);
    }
}
}   // namespace
