#pragma once

#include "tools/catalogue/ProductCatalogue.h"

#include <filesystem>
#include <string>
#include <vector>

// The measure program's output: each product's measurements as CSV files in one folder (one file
// per picture), and the headline figures of every product as a CSV file and a Markdown table.
struct ProductFigures
{
    std::string name;   // the stem of the product's file names
    std::string title;
    double worstAliasAt0dB = 0.0;      // dB below the fundamental, amount 1, high sine at 0 dBFS
    double worstAliasAt12dB = 0.0;     // the same at +12 dBFS
    std::vector<double> thdDecibels;   // THD of the 1 kHz sine, one per figureSettings() entry
};

struct ThdSetting
{
    float amount;
    double inputDecibels;
};
const std::vector<ThdSetting>& figureSettings();

// Measures one product and writes its CSV files, named after it; returns its headline figures.
ProductFigures writeProductMeasurements (const std::filesystem::path& folder, const Product& product);

// The full chain's limiter: output against input level, and gain reduction over a drum loop.
void writeLimiterMeasurements (const std::filesystem::path& folder);

void writeFiguresTables (const std::filesystem::path& folder, const std::vector<ProductFigures>& figures);

// products.csv: the name and title of every product measured, in order, so that the pictures are
// drawn for exactly these products without a list of its own in the drawing script.
void writeProductList (const std::filesystem::path& folder, const std::vector<ProductFigures>& figures);
