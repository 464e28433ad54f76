#pragma once

#include <memory>

// The framework's message loop for plug-ins on Linux, which the processor's and the panel's
// timers and notifications need: on a thread of its own while no panel is open (held by every
// plug-in instance), on the host's panel thread while a panel is (held by every open panel, and
// driven by the host's idle calls).
class Lv2MessageThread
{
public:
    Lv2MessageThread();
    ~Lv2MessageThread();

private:
    struct Shared;
    std::unique_ptr<Shared> shared;
};

class Lv2HostDrivenLoop
{
public:
    Lv2HostDrivenLoop();
    ~Lv2HostDrivenLoop();

    void processPendingEvents();

private:
    struct Shared;
    std::unique_ptr<Shared> shared;
};
