#include "tests/window/WindowSession.h"

#include "tests/window/XErrorTolerance.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace
{

bool isOnlyListingTests (int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp (argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}
}   // namespace

// The X server must exist before the framework opens its display, so it starts first.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    std::optional<XvfbDisplay> display;
    if (! isOnlyListingTests (argc, argv))
        WindowSession::display = &display.emplace();
    tolerateXErrors();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
