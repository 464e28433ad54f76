#include "tools/render/RenderCommand.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <unistd.h>

int main (int argc, char** argv)
{
    // The processor's parameter tree expects a message manager on the thread that creates it.
    juce::ScopedJuceInitialiser_GUI framework;

    const std::vector<std::string> arguments (argv + 1, argv + argc);
    return runRenderCommand (arguments, std::cout, std::cerr, isatty (STDERR_FILENO) != 0);
}
