// measure OUT_DIR [PRODUCT...]: measures the family's products (all of them unless named) and
// writes CSV files for the sound pictures into OUT_DIR.
#include "tools/catalogue/ProductCatalogue.h"
#include "tools/measure/SoundReport.h"

#include "processor/interface/SectionRegistry.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int usage()
{
    std::cerr << "usage: measure OUT_DIR [PRODUCT...]\n"
              << "  PRODUCT: " << productNamesForHelp() << " (default: all of them)\n";
    return 2;
}
}   // namespace

int main (int argc, char** argv)
{
    // The processor's parameter tree expects a message manager on the thread that creates it.
    juce::ScopedJuceInitialiser_GUI framework;

    if (argc < 2 || std::string (argv[1]) == "--help")
        return usage();

    std::vector<Product> products;
    for (int i = 2; i < argc; ++i)
    {
        const auto* product = findProduct (argv[i]);
        if (product == nullptr)
            return usage();
        products.push_back (*product);
    }
    if (products.empty())
        products = productCatalogue();

    try
    {
        const std::filesystem::path folder (argv[1]);
        std::filesystem::create_directories (folder);

        std::vector<ProductFigures> figures;
        for (const auto& product : products)
        {
            std::cout << "measuring " << product.title << std::endl;
            figures.push_back (writeProductMeasurements (folder, product));
            if (product.variantIndex == fullChainVariant)
                writeLimiterMeasurements (folder);
        }
        writeFiguresTables (folder, figures);
        writeProductList (folder, figures);
        std::cout << "wrote " << folder.string() << std::endl;
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "measure: " << error.what() << '\n';
        return 1;
    }
}
