/*
 * Builds the product list once from the section table, with the full chain appended, and answers
 * name lookups and help texts from that one list. Pointers from findProduct stay valid because the
 * list is a constant static.
 */
#include "tools/catalogue/ProductCatalogue.h"

#include "processor/interface/SectionRegistry.h"

#include <algorithm>
#include <cctype>

namespace
{
std::string lowerCase (std::string text)
{
    // tolower is undefined for most negative values, so each char is passed as unsigned.
    std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    return text;
}

// A single-section product is named after its section.
std::vector<Product> buildCatalogue()
{
    std::vector<Product> products;

    for (const auto& section : sectionTable)
        products.push_back ({ lowerCase (section.displayName), section.displayName, variantOf (section.id) });

    products.push_back ({ "master", "Hexley Master", fullChainVariant });
    return products;
}
}   // namespace

const std::vector<Product>& productCatalogue()
{
    static const auto products = buildCatalogue();
    return products;
}

const Product* findProduct (const std::string& name)
{
    const auto wanted = lowerCase (name);

    for (const auto& product : productCatalogue())
        if (product.name == wanted)
            return &product;

    return nullptr;
}

std::string productNamesForHelp()
{
    const auto& products = productCatalogue();
    std::string names;

    for (size_t i = 0; i < products.size(); ++i)
    {
        // The last separator is a word: three names read "body, tape or master", and a single name
        // gets no separator.
        if (i > 0)
            names += (i + 1 == products.size()) ? " or " : ", ";

        names += products[i].name;
    }

    return names;
}
