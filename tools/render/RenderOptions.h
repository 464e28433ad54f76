#pragma once

#include "tools/render/LoudnessTarget.h"

#include <optional>
#include <string>
#include <vector>

// One "--set id=value" from the command line, not yet checked against a product.
struct ParameterAssignment
{
    std::string id;
    double value = 0.0;
};

// What the command line asks for.
struct RenderOptions
{
    bool showHelp = false;
    bool showVersion = false;
    std::string product = "tape";
    std::optional<std::string> preset;   // a factory preset of the product, applied before the assignments
    std::vector<ParameterAssignment> assignments;
    bool listPresets = false;
    bool listProducts = false;
    bool verbose = false;   // with --list-presets: each preset's settings; with --list-products: titles
    bool force = false;
    std::optional<int> bitsPerSample;       // empty: keep the input's
    std::optional<std::string> inputPath;   // empty: render the demo signal
    std::string outputPath;

    // The album form: every input into this folder, under its own file name.
    std::optional<std::string> outputFolder;
    std::vector<std::string> albumInputs;
    int jobs = 1;   // files rendered at once; by default the number of cores

    // Progress as a plain line per percent, for a program that reads it.
    bool progressLines = false;

    // A loudness to deliver: the strip's input gain and a trim, or a single product's gain after
    // it, chosen by measuring passes. With an album, each file is brought to it unless
    // albumLoudness asks for one set of gains for the album as one programme.
    std::optional<LoudnessTarget> target;
    bool albumLoudness = false;
    double trimDb = 0.0;   // a gain after the product, in dB
};

constexpr int maxJobs = 64;

// Reads the arguments after the program name; throws RenderError (usage or parameter) on a
// malformed command line.
RenderOptions parseRenderOptions (const std::vector<std::string>& arguments);

// The text printed by --help.
std::string renderUsage();

// The line printed by --version.
std::string renderVersion();
