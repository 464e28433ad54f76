#include "editor/layout/ShowingCheck.h"

bool ShowingCheck::isShowing (const juce::Component& component, double nowMs)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    auto* peer = component.getPeer();
    if (peer == nullptr)
        return false;

    // A clock that went backwards (a new clock) asks again too.
    if (nowMs - lastAskedMs >= minimisedCheckMs || nowMs < lastAskedMs)
    {
        minimised = peer->isMinimised();
        lastAskedMs = nowMs;
    }
    return ! minimised;
}
