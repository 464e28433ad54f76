#pragma once

#include <juce_core/juce_core.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

// A VST3 host of its own, as small as a host can be, that holds the plug-in to one rule a host's
// locks depend on: no call back into the host (restartComponent, performEdit, setDirty, ...) while
// the host is inside one of its own calls into the plug-in, and none from a thread other than the
// host's. It loads the bundle's library directly, connects the component and the controller,
// and hands the controller a component handler that records every callback. In one of its two
// forms the handler offers a run loop, as a host with an open panel does; the test turns the
// loop's timers by hand.
class StrictVst3Host
{
public:
    enum class RunLoop
    {
        offered,
        none
    };

    struct Callback
    {
        std::string name;
        bool insideHostCall;
        bool onHostThread;
        // For a restart: every parameter's normalised value as the controller then reported it,
        // which is what a host reads when told that values changed.
        std::map<Steinberg::Vst::ParamID, double> valuesSeen;
    };

    StrictVst3Host (const std::string& bundlePath, RunLoop);
    ~StrictVst3Host();

    // The host's own calls: each runs as a host call of the host thread.
    void loadComponentState (const juce::MemoryBlock& state);   // component, then controller
    void setParameter (Steinberg::Vst::ParamID id, double normalised);
    void activate (double sampleRate, int maxBlock);
    void deactivate();

    // Turns the run loop's timers this many times, as the host's loop would between its calls.
    void turnRunLoop (int ticks);

    const std::vector<Callback>& callbacks() const noexcept { return recorded; }
    std::vector<Steinberg::Vst::ParamID> parameterIds() const;
    double controllerValue (Steinberg::Vst::ParamID id) const;

private:
    struct Handler;
    struct Stream;

    void asHostCall (const std::function<void()>& call);
    void record (const std::string& name, bool withValues);

    void* library = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    std::unique_ptr<Handler> handler;
    std::vector<Callback> recorded;
    bool insideHostCall = false;
    std::thread::id hostThread = std::this_thread::get_id();
};
