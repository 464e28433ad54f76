#pragma once

#include <string>
#include <vector>

// The family's products as the tools name them: the single-section products follow the section
// registry row by row, then the full chain, so a new row reaches every tool without an edit here.
struct Product
{
    std::string name;    // on the command line and in file names: "tape", "master"
    std::string title;   // for people: "Tape", "Hexley Master"
    int variantIndex;    // what the processor is built with
};

// Every product: the single-section products in variant order, then the full chain.
const std::vector<Product>& productCatalogue();

// The product with that name in any letter case, or nullptr.
const Product* findProduct (const std::string& name);

// "body, tape, ... or master", for usage texts and messages.
std::string productNamesForHelp();
