// Included by the corrected VST3 wrapper (cmake/PatchedVst3Wrapper.cmake) inside its namespace,
// after the SDK's interfaces and the framework's modules: the wrapper's calls back into the host
// go through here.
#pragma once

#include <atomic>
#include <functional>
#include <vector>

// Counts, per thread, the host's calls into the plug-in that have not yet returned. A host may
// hold its own locks for the length of such a call (a preset or session load, an activation), so
// a call back into the host from inside one can wait for the host forever.
class HostCallScope
{
public:
    HostCallScope() noexcept { ++depth(); }
    ~HostCallScope() noexcept { --depth(); }

    HostCallScope (const HostCallScope&) = delete;
    HostCallScope& operator= (const HostCallScope&) = delete;

    static bool isInside() noexcept { return depth() > 0; }

private:
    static int& depth() noexcept
    {
        static thread_local int unreturnedCalls = 0;
        return unreturnedCalls;
    }
};

// Restart requests (with the dirty mark that travels with them) wait here until they can reach
// the host from its own thread, outside every call it has made into the plug-in:
// - at once, when made on the host's thread outside a host call;
// - otherwise from the host's run loop: a timer on the loop the host offers through its component
//   handler or its context (registered once and kept until the controller is let go, since not
//   every host's loop takes a timer's removal from inside its own call), or the framework's
//   messages, once an open panel has moved them onto the host's thread;
// - with neither, at the next of those chances (a later request, a panel opening). The host
//   then learns nothing from a thread it does not know: it reads the values of a state it loaded
//   itself, and the controller already holds them.
class DeferredRestarts : private AsyncUpdater
#if JUCE_LINUX || JUCE_BSD
    ,
                         public Steinberg::Linux::ITimerHandler
#endif
{
public:
    using Delivery = std::function<void (Steinberg::int32 flags)>;
    // The host's objects that may offer its run loop, in the order to ask them.
    using RunLoopOwners = std::function<std::vector<Steinberg::FUnknown*>()>;

    DeferredRestarts (Delivery deliveryIn, RunLoopOwners runLoopOwnersIn)
        : delivery (std::move (deliveryIn)), runLoopOwners (std::move (runLoopOwnersIn))
    {
    }

    ~DeferredRestarts() override
    {
        cancelPendingUpdate();
        stopTimer();
    }

    // The thread that initialises the controller is the one the host uses for it.
    void setHostThread() noexcept { hostThread = Thread::getCurrentThreadId(); }

    void request (Steinberg::int32 flags)
    {
        pendingFlags.fetch_or (flags);
        deliverWhenPossible();
    }

    // A chance that arises without a request: a panel opened, a run loop offered.
    void deliverWhenPossible()
    {
        if (pendingFlags.load() == 0)
            return;

        if (isHostThread() && ! HostCallScope::isInside())
            deliverPending();
        else if (isHostThread() && startTimer())
            return;   // the timer's next tick delivers
        else if (frameworkMessagesRunOnHostThread())
            triggerAsyncUpdate();
    }

    // Host thread: nothing reaches a host that is letting the controller go.
    void cancel()
    {
        pendingFlags = 0;
        cancelPendingUpdate();
        stopTimer();
    }

#if JUCE_LINUX || JUCE_BSD
    void PLUGIN_API onTimer() override
    {
        deliverWhenPossible();
    }

    // The timer lives as long as the controller, which counts the references.
    Steinberg::uint32 PLUGIN_API addRef() override
    {
        return 1;
    }
    Steinberg::uint32 PLUGIN_API release() override
    {
        return 1;
    }

    // The SDK's timer interface has no id object of its own here, so its raw id is compared.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID targetIID, void** obj) override
    {
        const auto isTimer = Steinberg::FUnknownPrivate::iidEqual (targetIID, Steinberg::Linux::ITimerHandler_iid)
            || Steinberg::FUnknownPrivate::iidEqual (targetIID, Steinberg::FUnknown::iid);
        *obj = isTimer ? static_cast<Steinberg::Linux::ITimerHandler*> (this) : nullptr;
        return isTimer ? kResultOk : kNoInterface;
    }
#endif

private:
    bool isHostThread() const noexcept
    {
        return hostThread != nullptr && Thread::getCurrentThreadId() == hostThread;
    }

    bool frameworkMessagesRunOnHostThread() const noexcept
    {
        const auto* messageManager = MessageManager::getInstanceWithoutCreating();
        return hostThread != nullptr && messageManager != nullptr
            && messageManager->getCurrentMessageThread() == hostThread;
    }

    void deliverPending()
    {
        if (const auto flags = pendingFlags.exchange (0); flags != 0)
            delivery (flags);
    }

    void handleAsyncUpdate() override
    {
        deliverWhenPossible();
    }

    // Host thread only: the loop's calls are made where the host makes its own.
    bool startTimer()
    {
#if JUCE_LINUX || JUCE_BSD
        if (timerLoop != nullptr)
            return true;

        for (auto* owner : runLoopOwners())
        {
            VSTComSmartPtr<Steinberg::Linux::IRunLoop> loop;

            if (owner != nullptr && loop.loadFrom (owner) && loop->registerTimer (this, timerInterval) == kResultTrue)
            {
                timerLoop = loop;
                return true;
            }
        }

        return false;
#else
        return false;
#endif
    }

    void stopTimer()
    {
#if JUCE_LINUX || JUCE_BSD
        if (timerLoop != nullptr && isHostThread())
            timerLoop->unregisterTimer (this);

        timerLoop = nullptr;
#endif
    }

#if JUCE_LINUX || JUCE_BSD
    // Short enough that a preset's values reach the host's controls at once to a person's eye,
    // long enough that an idle tick costs nothing.
    static constexpr Steinberg::Linux::TimerInterval timerInterval = 50;
    VSTComSmartPtr<Steinberg::Linux::IRunLoop> timerLoop;
#endif

    Delivery delivery;
    RunLoopOwners runLoopOwners;
    std::atomic<Steinberg::int32> pendingFlags { 0 };
    Thread::ThreadID hostThread = nullptr;
};
