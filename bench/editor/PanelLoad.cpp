// What the panel costs its host process: a product's processor and editor in this process, as a
// host runs them: audio processed on a thread of its own at 48 kHz in real-time-paced blocks, the
// editor open in a window on the X server (or not), the message loop running. Prints the process's
// CPU time over the measured stretch as a share of a core.
//
//   panel_load [--product tape|master] [--panel on|off] [--scale 1|2] [--seconds 10] [--size WxH]
//
// Needs an X server (DISPLAY). Display scale 2 is the framework's global scale factor: the window
// has twice the pixels and every paint is scaled by 2, as on a high-density screen. (A plug-in
// loaded as a bundle carries its own copy of the framework, whose scale a host process cannot set
// on an X server without a desktop's settings, hence the product in process.)
#include "plugins/PluginProduct.h"
#include "processor/interface/SectionRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <thread>

namespace juce
{
// The framework's own single step of the message loop; its modal loops are switched off here.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}   // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int warmUpMs = 2000;

struct Options
{
    int variant = (int) indexOf (SectionId::tape);
    bool panel = true;
    float scale = 1.0f;
    double seconds = 10.0;
    int width = 0, height = 0;
};

// Like every host, keep X errors from closing the process: without a window manager some window
// properties the framework asks for do not exist, which it tolerates.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (timeval t) { return (double) t.tv_sec + 1.0e-6 * (double) t.tv_usec; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

void pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

bool isSectionAmount (const juce::String& parameterName)
{
    for (const auto& section : sectionTable)
        if (parameterName == section.displayName)
            return true;
    return false;
}

// Every section on at 0.6 and the limiter on, as a user playing through the strip would have it.
void poseParameters (juce::AudioProcessor& plugin)
{
    for (auto* parameter : plugin.getParameters())
    {
        const auto name = parameter->getName (100);
        if (name.endsWith (" Enabled"))
            parameter->setValueNotifyingHost (1.0f);
        else if (isSectionAmount (name))
            parameter->setValueNotifyingHost (0.6f);
    }
}

// A 110 Hz tone at -10 dBFS with an accent on every beat at 120 BPM, block after block, each
// block handed over when its time comes.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioProcessor& p) : plugin (p), thread ([this] { run(); }) {}
    ~AudioThread()
    {
        running = false;
        thread.join();
    }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        std::int64_t position = 0;
        auto next = std::chrono::steady_clock::now();
        const auto period = std::chrono::microseconds ((int) (1.0e6 * blockSize / sampleRate));
        while (running)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const double t = (double) (position + i) / sampleRate;
                const double beat = std::exp (-8.0 * std::fmod (t * 2.0, 1.0));
                const auto sample = (float) (0.316 * (0.6 + 0.4 * beat)
                                             * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t));
                buffer.setSample (0, i, sample);
                buffer.setSample (1, i, sample);
            }
            plugin.processBlock (buffer, midi);
            position += blockSize;
            next += period;
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioProcessor& plugin;
    std::atomic<bool> running { true };
    std::thread thread;
};

std::optional<Options> parse (int argc, char** argv)
{
    if (argc % 2 != 1)
        return std::nullopt;
    Options options;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String key (argv[i]), value (argv[i + 1]);
        if (key == "--product" && (value == "tape" || value == "master"))
            options.variant = value == "master" ? productVariants::master : productVariants::tape;
        else if (key == "--panel")
            options.panel = value == "on";
        else if (key == "--scale")
            options.scale = value.getFloatValue();
        else if (key == "--seconds")
            options.seconds = value.getDoubleValue();
        else if (key == "--size")
        {
            options.width = value.upToFirstOccurrenceOf ("x", false, false).getIntValue();
            options.height = value.fromFirstOccurrenceOf ("x", false, false).getIntValue();
        }
        else
            return std::nullopt;
    }
    return options;
}
}   // namespace

int main (int argc, char** argv)
{
    const auto options = parse (argc, argv);
    if (! options)
    {
        std::cerr
            << "usage: panel_load [--product tape|master] [--panel on|off] [--scale 1|2] [--seconds 10] [--size WxH]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    XSetErrorHandler (ignoreXError);
    juce::Desktop::getInstance().setGlobalScaleFactor (options->scale);
    auto plugin = std::make_unique<PluginProduct> (options->variant);
    plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
    poseParameters (*plugin);

    juce::Component window;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    if (options->panel)
    {
        editor.reset (plugin->createEditor());
        if (editor == nullptr)
            return 1;
        if (options->width > 0)
            editor->setSize (options->width, options->height);
        window.setOpaque (true);
        window.addAndMakeVisible (*editor);
        window.setBounds (editor->getLocalBounds() + juce::Point<int> (20, 20));
        window.addToDesktop (0);
        window.setVisible (true);
    }

    double cpu = 0.0, wall = 0.0;
    {
        AudioThread audio (*plugin);
        pump (warmUpMs);
        const double cpuStart = processCpuSeconds();
        const double wallStart = juce::Time::getMillisecondCounterHiRes();
        pump ((int) (options->seconds * 1000.0));
        cpu = processCpuSeconds() - cpuStart;
        wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
    }

    if (editor != nullptr)
    {
        window.removeChildComponent (editor.get());
        editor.reset();
        window.removeFromDesktop();
    }
    plugin->releaseResources();
    plugin.reset();

    std::cout << "panel " << (options->panel ? "open" : "closed") << ", scale " << options->scale << ": "
              << juce::String (100.0 * cpu / wall, 2) << " % of a core (" << juce::String (cpu, 3) << " s CPU in "
              << juce::String (wall, 2) << " s)\n";
    return 0;
}
