#pragma once

#include <vector>

// One product of the family at one setting, as the measurements run it.
struct ProductSetting
{
    int variantIndex = 1;             // negative: the full chain; 0..4: a single-section product
    float amount = 0.0f;              // every section of the product at this amount
    bool limiterOn = false;           // the full chain's limiter (off, so the sections are measured alone)
    float limiterThreshold = -2.0f;   // dB
};

// The measurements' sample rate and host block size.
constexpr double measureRate = 48000.0;
constexpr int measureBlock = 512;

// Runs a mono signal through a freshly prepared product in host blocks, the renderer's loop, with
// the reported latency taken out: output sample i answers input sample i. Every call starts from a
// prepared processor, so no measurement inherits another's state.
std::vector<float> runProduct (const ProductSetting& setting, const std::vector<float>& input);

// As runProduct, and also the limiter's published gain reduction (1 - lowest gain) of every block
// of `block` samples, in order; the first blocks answer the latency's zeros.
struct RunWithReduction
{
    std::vector<float> output;
    std::vector<float> reductionPerBlock;
};
RunWithReduction runProductWithReduction (const ProductSetting& setting, const std::vector<float>& input, int block);
