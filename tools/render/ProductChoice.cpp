/*
 * Gives the command line its view of the catalogue: a name lookup that ends in a usage error, and
 * a printable list.
 */
#include "tools/render/ProductChoice.h"

#include "tools/render/ListingColumns.h"
#include "tools/render/RenderError.h"

const Product& chosenProduct (const std::string& name)
{
    // Here a null result means no match, and it becomes the error below.
    if (const auto* product = findProduct (name))
        return *product;

    throw RenderError (ExitCode::usage, "unknown product \"" + name + "\"; choose " + productNamesForHelp());
}

std::string productListing (ProductDetail detail)
{
    const auto& products = productCatalogue();
    const auto longest = longestName (products, [] (const Product& product) { return product.name; });

    std::string listing;
    // Without titles the bare name is printed, with no padding for a script to strip.
    for (const auto& product : products)
        listing += (detail == ProductDetail::withTitles ? besideName (product.name, longest, product.title)
                                                        : product.name)
            + "\n";
    return listing;
}
