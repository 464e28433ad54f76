/*
 * Loads a VST3 bundle's Linux library and plays the host to it, keeping a record of callbacks such
 * as edits and restarts. The constructor makes the component and its controller and connects them;
 * the destructor takes them apart again. Calls made through asHostCall() raise insideHostCall, and
 * record() stores that flag with each callback, together with whether it came on the host's thread
 * and, for value changes, what the controller reports at that moment. Timers registered with
 * Handler fire only when turnRunLoop() is called.
 */
#include "tests/conformance/StrictVst3Host.h"

#include <gtest/gtest.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <stdexcept>

using namespace Steinberg;

namespace
{
template <typename Interface>
bool idMatches (const TUID id)
{
    return FUnknownPrivate::iidEqual (id, Interface::iid);
}

// A bundle named Tape.vst3 leads to Contents/x86_64-linux/Tape.so inside it.
juce::File libraryOf (const std::string& bundlePath)
{
    const juce::File bundle (bundlePath);
    return bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
}

// Throws instead of returning null, so callers can call the result straight away.
template <typename Function>
Function symbol (void* library, const char* name)
{
    auto* address = dlsym (library, name);
    if (address == nullptr)
        throw std::runtime_error (std::string ("the bundle exports no ") + name);
    return reinterpret_cast<Function> (address);
}
}   // namespace

// The host's component handler, context and (in one form) run loop in one object; the plug-in
// never owns it, so it counts no references.
struct StrictVst3Host::Handler : Vst::IComponentHandler, Vst::IComponentHandler2, Vst::IHostApplication, Linux::IRunLoop
{
    Handler (StrictVst3Host& hostIn, RunLoop runLoopIn) : host (hostIn), runLoop (runLoopIn) {}

    tresult PLUGIN_API queryInterface (const TUID id, void** object) override
    {
        *object = nullptr;
        // Each interface is a separate base with its own address, so the cast must match the id
        // asked for. FUnknown is reachable through all of them, and the IComponentHandler base is
        // the one that stands for it.
        if (idMatches<FUnknown> (id) || idMatches<Vst::IComponentHandler> (id))
            *object = static_cast<Vst::IComponentHandler*> (this);
        else if (idMatches<Vst::IComponentHandler2> (id))
            *object = static_cast<Vst::IComponentHandler2*> (this);
        else if (idMatches<Vst::IHostApplication> (id))
            *object = static_cast<Vst::IHostApplication*> (this);
        else if (idMatches<Linux::IRunLoop> (id) && runLoop == RunLoop::offered)
            *object = static_cast<Linux::IRunLoop*> (this);
        // A run loop asked for but not offered also ends here with a null object and kNoInterface.
        return *object != nullptr ? kResultOk : kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    // IComponentHandler
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return callback ("beginEdit"); }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return callback ("performEdit"); }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return callback ("endEdit"); }
    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        const auto name = "restartComponent(" + std::to_string (flags) + ")";
        // The flags may combine several reasons, so the bit is tested by itself; without it,
        // record() stores the call but reads no values.
        host.record (name, (flags & Vst::kParamValuesChanged) != 0);
        return kResultOk;
    }

    // IComponentHandler2
    tresult PLUGIN_API setDirty (TBool) override { return callback ("setDirty"); }
    tresult PLUGIN_API requestOpenEditor (FIDString) override { return callback ("requestOpenEditor"); }
    tresult PLUGIN_API startGroupEdit() override { return callback ("startGroupEdit"); }
    tresult PLUGIN_API finishGroupEdit() override { return callback ("finishGroupEdit"); }

    // IHostApplication: nothing to make for the plug-in; the halves connect directly.
    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        const char16_t text[] = u"Strict host";
        // The size includes the closing zero: 12 characters of 2 bytes, 24 bytes in all, well
        // within the 128 characters of a String128.
        std::memcpy (name, text, sizeof (text));
        return kResultOk;
    }
    tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kNotImplemented;
    }

    // IRunLoop: the run loop's own calls are the host's too, so they are recorded.
    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler*, Linux::FileDescriptor) override
    {
        // The handler is accepted but not kept, so nothing here ever watches its descriptor.
        return callback ("registerEventHandler");
    }
    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler*) override
    {
        return callback ("unregisterEventHandler");
    }
    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* timer, Linux::TimerInterval) override
    {
        onHostThreadOnly ("registerTimer");
        // The interval is not kept, because turnRunLoop() fires each registered timer once per
        // tick whatever it asked for.
        timers.push_back (timer);
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* timer) override
    {
        onHostThreadOnly ("unregisterTimer");
        // Removes every entry of this timer, and does nothing if it was never registered.
        timers.erase (std::remove (timers.begin(), timers.end(), timer), timers.end());
        return kResultOk;
    }

    tresult callback (const char* name)
    {
        host.record (name, false);
        return kResultOk;
    }

    void onHostThreadOnly (const char* name) const
    {
        // The expectation does not stop the call: the test is marked as failed, and the timer is
        // still registered or unregistered.
        EXPECT_EQ (std::this_thread::get_id(), host.hostThread) << name << " from a thread the host does not know";
    }

    StrictVst3Host& host;
    const RunLoop runLoop;
    std::vector<Linux::ITimerHandler*> timers;
};

// A saved block the plug-in reads as a host hands it over: a plain stream, no size query.
struct StrictVst3Host::Stream : IBStream
{
    explicit Stream (const juce::MemoryBlock& dataIn) : data (dataIn) {}

    tresult PLUGIN_API queryInterface (const TUID id, void** object) override
    {
        *object = idMatches<FUnknown> (id) || idMatches<IBStream> (id) ? this : nullptr;
        return *object != nullptr ? kResultOk : kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // A negative request counts as 0 and a long one is cut to what is left: at position 8 of
        // 10 bytes, asking for 4 gives 2. position never exceeds the size, so the subtraction
        // cannot wrap. At the end the read gives 0 bytes and still returns kResultOk.
        const auto count = (int32) std::min<size_t> ((size_t) std::max (numBytes, 0), data.getSize() - position);
        std::memcpy (buffer, static_cast<const char*> (data.getData()) + position, (size_t) count);
        position += (size_t) count;
        if (numBytesRead != nullptr)
            *numBytesRead = count;
        return kResultOk;
    }
    tresult PLUGIN_API write (void*, int32, int32*) override { return kNotImplemented; }
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        // Modes other than set and current count from the end. In a block of 100 bytes, -10 from
        // the end lands on 90, and a target outside the block is pulled back to 0 or 100, which
        // read() relies on.
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? (int64) position : (int64) data.getSize();
        position = (size_t) juce::jlimit<int64> (0, (int64) data.getSize(), base + pos);
        if (result != nullptr)
            *result = (int64) position;
        return kResultOk;
    }
    tresult PLUGIN_API tell (int64* pos) override
    {
        *pos = (int64) position;
        return kResultOk;
    }

    // Held by reference, so the block has to outlive the stream.
    const juce::MemoryBlock& data;
    size_t position = 0;
};

StrictVst3Host::StrictVst3Host (const std::string& bundlePath, RunLoop runLoop)
    : handler (std::make_unique<Handler> (*this, runLoop))
{
    const auto file = libraryOf (bundlePath);
    // RTLD_NOW resolves the library's functions here, so a missing one fails the load and not some
    // later call. RTLD_LOCAL keeps its symbols from serving libraries loaded after it.
    library = dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        throw std::runtime_error ("cannot open " + file.getFullPathName().toStdString());

    // The module's entry function takes the handle from dlopen() and has to run before the factory
    // is fetched.
    symbol<bool (*) (void*)> (library, "ModuleEntry") (library);
    factory = symbol<IPluginFactory* (*) ()> (library, "GetPluginFactory")();

    // Stops at the first audio effect class that yields a component; classes of other categories
    // are passed over.
    for (int32 i = 0; i < factory->countClasses() && component == nullptr; ++i)
    {
        PClassInfo info {};
        if (factory->getClassInfo (i, &info) == kResultOk && std::string (info.category) == kVstAudioEffectClass)
            factory->createInstance (info.cid, Vst::IComponent::iid, (void**) &component);
    }
    if (component == nullptr)
        throw std::runtime_error (bundlePath + " makes no audio component");

    TUID controllerId {};
    // Handler has several FUnknown bases, so the cast picks the one to pass as the context.
    component->initialize (static_cast<Vst::IHostApplication*> (handler.get()));
    component->getControllerClassId (controllerId);
    // The controller is a second object, made from the class id the component has just given.
    factory->createInstance (controllerId, Vst::IEditController::iid, (void**) &controller);
    if (controller == nullptr)
        throw std::runtime_error (bundlePath + " makes no edit controller");
    controller->initialize (static_cast<Vst::IHostApplication*> (handler.get()));

    // The smart pointers query each half for its connection point and release it when they go out
    // of scope. Connecting both ways lets each half send messages to the other.
    FUnknownPtr<Vst::IConnectionPoint> componentPoint (component), controllerPoint (controller);
    componentPoint->connect (controllerPoint);
    controllerPoint->connect (componentPoint);
    controller->setComponentHandler (handler.get());
}

StrictVst3Host::~StrictVst3Host()
{
    // The order matters. The halves are disconnected and the handler withdrawn while both are
    // still initialised, and the objects and the factory are released before ModuleExit. dlclose()
    // comes last, because the code of all these calls lives in the library. Handler is a member,
    // so it outlives this whole sequence.
    FUnknownPtr<Vst::IConnectionPoint> componentPoint (component), controllerPoint (controller);
    componentPoint->disconnect (controllerPoint);
    controllerPoint->disconnect (componentPoint);
    controller->setComponentHandler (nullptr);
    controller->terminate();
    component->terminate();
    controller->release();
    component->release();
    factory->release();
    symbol<bool (*)()> (library, "ModuleExit")();
    dlclose (library);
}

// Calls must not be nested: the end of the inner one would clear the flag for the rest of the
// outer one.
void StrictVst3Host::asHostCall (const std::function<void()>& call)
{
    insideHostCall = true;
    call();
    insideHostCall = false;
}

void StrictVst3Host::record (const std::string& name, bool withValues)
{
    Callback callback { name, insideHostCall, std::this_thread::get_id() == hostThread, {} };
    // Reading inside the callback captures what a host would see if it answered at once. A
    // callback from another thread leaves valuesSeen empty, so the controller is queried on the
    // host's thread only.
    if (withValues && callback.onHostThread)
        for (const auto id : parameterIds())
            callback.valuesSeen[id] = controller->getParamNormalized (id);
    recorded.push_back (std::move (callback));
}

void StrictVst3Host::loadComponentState (const juce::MemoryBlock& state)
{
    asHostCall (
        [&]
        {
            // Two streams over the same block, because reading moves a stream's position and the
            // controller has to start from the first byte as well.
            Stream forComponent (state), forController (state);
            EXPECT_EQ (component->setState (&forComponent), kResultOk);
            // Hosts read the controller's values again only when it says it took the state.
            EXPECT_EQ (controller->setComponentState (&forController), kResultOk);
        });
}

void StrictVst3Host::setParameter (Vst::ParamID id, double normalised)
{
    // Only the controller is told; no change is queued for the processor here.
    asHostCall ([&] { controller->setParamNormalized (id, normalised); });
}

void StrictVst3Host::activate (double sampleRate, int maxBlock)
{
    FUnknownPtr<Vst::IAudioProcessor> processor (component);
    asHostCall (
        [&]
        {
            // Setup has to come while the component is inactive, and processing may start only
            // once it is active; deactivate() goes back through the two states in reverse.
            Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxBlock, sampleRate };
            processor->setupProcessing (setup);
            component->setActive (true);
            processor->setProcessing (true);
        });
}

void StrictVst3Host::deactivate()
{
    FUnknownPtr<Vst::IAudioProcessor> processor (component);
    asHostCall (
        [&]
        {
            processor->setProcessing (false);
            component->setActive (false);
        });
}

void StrictVst3Host::turnRunLoop (int ticks)
{
    // Each tick walks a fresh copy, because a timer may register or unregister timers from
    // onTimer(), which would invalidate an iteration over the list itself. These calls are not
    // wrapped in asHostCall(), so callbacks made from a timer are recorded as outside a host call.
    for (int tick = 0; tick < ticks; ++tick)
        for (auto* timer : std::vector<Linux::ITimerHandler*> (handler->timers))
            timer->onTimer();
}

std::vector<Vst::ParamID> StrictVst3Host::parameterIds() const
{
    std::vector<Vst::ParamID> ids;
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        // Parameters whose info cannot be read are left out, so a position in the result may
        // differ from the controller's index.
        if (controller->getParameterInfo (i, info) == kResultOk)
            ids.push_back (info.id);
    }
    return ids;
}

double StrictVst3Host::controllerValue (Vst::ParamID id) const
{
    return controller->getParamNormalized (id);
}
