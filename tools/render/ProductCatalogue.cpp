/*
 * Builds the list of products from the section table and looks them up by name. The list is made
 * on the first call of productCatalogue and shared from then on by findProduct and
 * productNamesForHelp.
 */
#include "tools/render/ProductCatalogue.h"

#include "processor/SectionRegistry.h"
#include "tools/render/RenderError.h"

#include <juce_core/juce_core.h>

namespace
{
// The single-section products are named after their section, so the names follow the table.
std::vector<Product> buildCatalogue()
{
    std::vector<Product> products;

    // A section's position in the table is its product's variant index, so reordering the table
    // changes which variant a name builds.
    for (size_t index = 0; index < sectionTable.size(); ++index)
        products.push_back ({ juce::String (sectionTable[index].displayName).toLowerCase().toStdString(),
                              (int) index });

    products.push_back ({ "master", fullChainVariant });
    return products;
}
} // namespace

const std::vector<Product>& productCatalogue()
{
    // Built once and kept until the program ends, which keeps the references findProduct returns
    // valid.
    static const auto products = buildCatalogue();
    return products;
}

const Product& findProduct (const std::string& name)
{
    for (const auto& product : productCatalogue())
        if (juce::String (product.name).equalsIgnoreCase (juce::String (name)))
            return product;

    throw RenderError (ExitCode::usage, "unknown product \"" + name + "\"; choose " + productNamesForHelp());
}

std::string productNamesForHelp()
{
    const auto& products = productCatalogue();
    std::string names;

    for (size_t i = 0; i < products.size(); ++i)
    {
        // The last name gets "or" instead of a comma: three names read "body, tape or master".
        if (i > 0)
            names += (i + 1 == products.size()) ? " or " : ", ";

        names += products[i].name;
    }

    return names;
}
