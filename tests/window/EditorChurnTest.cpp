/*
 * Opens and closes each product's panel 500 times in a real window while one thread plays audio
 * and another moves the parameters. It then checks that no editor is left, that the audio ran and
 * stayed finite, and that the heap has hardly grown. The plug-in has to outlive the busy host,
 * whose threads use it until its destructor ends them.
 */
#include "tests/host/BuiltBundles.h"
#include "tests/host/HostedPlugin.h"
#include "tests/support/NoiseAudioThread.h"
#include "tests/window/WindowSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <malloc.h>
#include <optional>
#include <thread>

namespace
{
constexpr int churnCycles = 500;
constexpr int blockSize = NoiseAudioThread::blockSize;

// The host's audio thread, and a second thread automating every parameter, while the user opens
// and closes the panel on the message thread.
struct BusyHost
{
    explicit BusyHost (juce::AudioPluginInstance& pluginToRun)
        : plugin (pluginToRun), audio (std::in_place, pluginToRun, 0.8f, 3)
    {
        // Started in the constructor's body, when all the members the thread reads have been
        // built.
        automation = std::thread ([this] { runAutomation(); });
    }
    ~BusyHost()
    {
        // The order matters: automation stops first, then the audio thread goes, and only then are
        // the resources released, which must not happen while a block is being processed.
        running = false;
        automation.join();
        audio.reset();
        plugin.releaseResources();
    }

    void runAutomation()
    {
        // The fixed seed gives the same sequence of values in every run, though their timing
        // against the audio still varies.
        juce::Random random (5);
        const auto parameters = plugin.getParameters();
        while (running)
        {
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (random.nextFloat());
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    juce::AudioPluginInstance& plugin;
    std::optional<NoiseAudioThread> audio;
    std::atomic<bool> running { true };
    std::thread automation;
};
}   // namespace

TEST (EditorChurn, OpeningAndClosingInARealWindowWhileTheHostIsBusy)
{
    if (const auto why = WindowSession::whyNoWindow(); ! why.empty())
        GTEST_SKIP() << "no real window in this environment: " << why;

    for (const char* product : { "TovrelTape", "TovrelHexleyMaster" })
    {
        SCOPED_TRACE (product);
        auto plugin = HostedPlugin::load (BuiltBundles::of (product).vst3, 48000.0, blockSize);
        ASSERT_NE (plugin, nullptr);
        // Declared after the plug-in, so it is destroyed before it, also when an ASSERT leaves the
        // test early.
        BusyHost host (*plugin);

        // The first panel fills the plug-in's image cache; the rest must not grow the heap.
        {
            WindowSession first (std::unique_ptr<juce::AudioProcessorEditor> (plugin->createEditorIfNeeded()), 50);
        }
        const auto heapBefore = mallinfo2().uordblks;
        for (int cycle = 0; cycle < churnCycles; ++cycle)
        {
            // The session owns the editor and closes it at the end of each cycle.
            // createEditorIfNeeded returns an editor that is still open, so each cycle depends on
            // the previous one having closed its own.
            WindowSession session (std::unique_ptr<juce::AudioProcessorEditor> (plugin->createEditorIfNeeded()), 5);
            ASSERT_EQ (plugin->getActiveEditor(), &session.editor());
        }
        const auto heapAfter = mallinfo2().uordblks;

        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
        EXPECT_GT (host.audio->blocks.load(), 0);
        EXPECT_TRUE (host.audio->finite.load());
        // The casts to signed keep a shrunken heap from wrapping to a huge number. 4 MiB over 500
        // cycles is about 8 KiB a cycle; a panel that leaves more than that behind fails.
        EXPECT_LT ((long long) heapAfter - (long long) heapBefore, 4 * 1024 * 1024);
        std::cout << product << ": " << churnCycles << " panels opened and closed over " << host.audio->blocks.load()
                  << " audio blocks, heap grew by " << ((long long) heapAfter - (long long) heapBefore) / 1024
                  << " KiB\n";
    }
}
