// The framework's loop classes need its X11 declarations, which only this file compiles with.
#include "plugins/lv2/Lv2MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

// The shared pointer creates one thread object for all its holders and deletes it with the last
// one.
struct Lv2MessageThread::Shared
{
    juce::SharedResourcePointer<juce::MessageThread> thread;
};

Lv2MessageThread::Lv2MessageThread() : shared (std::make_unique<Shared>()) {}
// Defaulted here because unique_ptr can only delete Shared where its definition is complete.
Lv2MessageThread::~Lv2MessageThread() = default;

struct Lv2HostDrivenLoop::Shared
{
    juce::SharedResourcePointer<juce::HostDrivenEventLoop> loop;
};

// Every holder refers to the same loop, so any of them can drive it.
Lv2HostDrivenLoop::Lv2HostDrivenLoop() : shared (std::make_unique<Shared>()) {}
Lv2HostDrivenLoop::~Lv2HostDrivenLoop() = default;

void Lv2HostDrivenLoop::processPendingEvents()
{
    shared->loop->processPendingEvents();
}
