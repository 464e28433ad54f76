// lv2-turtle: writes a product's LV2 Turtle files (manifest.ttl, dsp.ttl, ui.ttl) into its bundle
// folder from the processor's parameter layout. The products' build runs it.
//
//   lv2-turtle VARIANT NAME COMPANY URI BINARY VERSION OUTPUT_FOLDER
#include "plugins/lv2/Lv2Turtle.h"
#include "processor/shell/EmberFinish.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
void writeText (const juce::File& file, const std::string& text)
{
    if (! file.replaceWithText (text, false, false, "\n"))
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
}
}   // namespace

int main (int argc, char** argv)
{
    if (argc != 8)
    {
        std::cerr << "usage: lv2-turtle VARIANT NAME COMPANY URI BINARY VERSION OUTPUT_FOLDER\n";
        return 2;
    }

    // The parameter tree expects a message manager on the thread that creates it.
    juce::ScopedJuceInitialiser_GUI framework;

    try
    {
        EmberFinish processor (std::stoi (argv[1]));
        const auto version = juce::StringArray::fromTokens (argv[6], ".", "");
        const Lv2Bundle bundle { { argv[4] },
                                 argv[2],
                                 argv[3],
                                 argv[5],
                                 version[0].getIntValue(),
                                 version[1].getIntValue(),
                                 version[2].getIntValue() };

        const juce::File folder (argv[7]);
        if (! folder.createDirectory())
            throw std::runtime_error ("cannot create " + folder.getFullPathName().toStdString());
        writeText (folder.getChildFile ("manifest.ttl"), bundle.manifestTtl());
        writeText (folder.getChildFile ("dsp.ttl"), bundle.pluginTtl (processor));
        writeText (folder.getChildFile ("ui.ttl"), bundle.uiTtl (processor));
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "lv2-turtle: " << error.what() << "\n";
        return 1;
    }
}
