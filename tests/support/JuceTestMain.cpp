#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Parameter trees and editors expect a message manager on the thread that creates them.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
