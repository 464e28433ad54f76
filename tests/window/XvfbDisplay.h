#pragma once

#include <string>
#include <sys/types.h>

// A private X server for tests that need a real window. It picks a free display itself and
// points DISPLAY at it; the server stops with this object.
class XvfbDisplay
{
public:
    XvfbDisplay();
    ~XvfbDisplay();

    bool isRunning() const noexcept { return server > 0; }
    // Why the server could not start, for the skip message.
    const std::string& failure() const noexcept { return whyNot; }
    const std::string& name() const noexcept { return displayName; }

private:
    pid_t server = -1;
    std::string displayName, whyNot;
};
