#pragma once

#include <string>
#include <vector>

// The family's products as the command line names them, and the variant index each one builds.
struct Product
{
    std::string name;
    int variantIndex;
};

// Every product: the five single-section products in variant order, then the full chain.
const std::vector<Product>& productCatalogue();

// The product with that name (any letter case); throws RenderError (usage) for an unknown name.
const Product& findProduct (const std::string& name);

// "body, tape, ... or master", for messages and the help text.
std::string productNamesForHelp();
