// measure OUT_DIR [PRODUCT...]: measures the family's products (all of them unless named: body,
// tape, sheen, attack, density, master) and writes CSV files for the sound pictures into OUT_DIR.
#include "tools/measure/ProductRun.h"
#include "tools/measure/SoundReport.h"

#include "processor/SectionRegistry.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
std::vector<int> allVariants()
{
    std::vector<int> variants;
    for (int variant = 0; variant < (int) numSections; ++variant)
        variants.push_back (variant);
    variants.push_back (-1);
    return variants;
}

bool variantNamed (const std::string& name, int& variant)
{
    for (int candidate : allVariants())
        if (productStem (candidate) == name)
        {
            variant = candidate;
            return true;
        }
    return false;
}

int usage()
{
    std::cerr << "usage: measure OUT_DIR [body|tape|sheen|attack|density|master ...]\n";
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    // The processor's parameter tree expects a message manager on the thread that creates it.
    juce::ScopedJuceInitialiser_GUI framework;

    if (argc < 2 || std::string (argv[1]) == "--help")
        return usage();

    std::vector<int> variants;
    for (int i = 2; i < argc; ++i)
    {
        int variant = 0;
        if (! variantNamed (argv[i], variant))
            return usage();
        variants.push_back (variant);
    }
    if (variants.empty())
        variants = allVariants();

    try
    {
        const std::filesystem::path folder (argv[1]);
        std::filesystem::create_directories (folder);

        std::vector<ProductFigures> figures;
        for (int variant : variants)
        {
            std::cout << "measuring " << productTitle (variant) << std::endl;
            figures.push_back (writeProductMeasurements (folder, variant));
            if (variant < 0)
                writeLimiterMeasurements (folder);
        }
        writeFiguresTables (folder, figures);
        std::cout << "wrote " << folder.string() << std::endl;
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "measure: " << error.what() << '\n';
        return 1;
    }
}
