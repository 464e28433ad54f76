#include "tools/render/ProductChoice.h"

#include "tools/render/RenderError.h"

#include <algorithm>

const Product& chosenProduct (const std::string& name)
{
    if (const auto* product = findProduct (name))
        return *product;

    throw RenderError (ExitCode::usage, "unknown product \"" + name + "\"; choose " + productNamesForHelp());
}

std::string productListing (ProductDetail detail)
{
    const auto& products = productCatalogue();
    size_t nameWidth = 0;
    for (const auto& product : products)
        nameWidth = std::max (nameWidth, product.name.size());

    std::string listing;
    for (const auto& product : products)
    {
        listing += product.name;
        if (detail == ProductDetail::withTitles)
            listing += std::string (nameWidth - product.name.size() + 3, ' ') + product.title;
        listing += "\n";
    }
    return listing;
}
