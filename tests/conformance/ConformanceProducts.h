#pragma once

#include <string>
#include <vector>

// The products the suite runs, with the figures it holds each one to.
struct ConformanceProduct
{
    const char* target;            // build target of the bundles
    const char* label;             // in test names
    const char* amountParameter;   // host name of the section amount ("Tape"); the full chain's first section
    bool fullChain;
    const char* stateRoot;   // root element of its saved state

    // Largest output magnitude for input within full scale, at any setting the fuzzing reaches.
    float outputBound;

    // Samples (at 48 kHz) after the end of abusive input by which the output matches that of an
    // instance that got silence instead, within recoveryTolerance.
    int recoverySamples;
};

// The variant index the product's bundle builds, for its rows of the preset table.
int variantOf (const ConformanceProduct& product);

extern const ConformanceProduct tapeProduct;
extern const ConformanceProduct masterProduct;
extern const std::vector<ConformanceProduct> familyProducts;   // all six, Tape first

// Sample rates hosts run at; the full chain's limiter refuses the last.
extern const std::vector<double> hostRates;
constexpr double limiterRefusedRate = 768000.0;

constexpr float recoveryTolerance = 1.0e-4f;   // -80 dBFS
