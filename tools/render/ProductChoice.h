#pragma once

#include "tools/catalogue/ProductCatalogue.h"

#include <string>

// The catalogue as the render command line sees it.

// The product with that name (any letter case); throws RenderError (usage) for an unknown name.
const Product& chosenProduct (const std::string& name);

// What --list-products prints: one product name a line, in the catalogue's order, so that scripts
// can loop over the family; with titles, each name is followed by its title after three spaces.
enum class ProductDetail
{
    namesOnly,
    withTitles
};
std::string productListing (ProductDetail detail);
