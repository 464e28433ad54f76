#include "tests/conformance/ConformanceProducts.h"

#include "processor/interface/SectionRegistry.h"

#include <string>

// Output bounds, for input within full scale, read off the section formulas with room for the
// oversampling filters' overshoot: Tape's make-up never lifts a sample above full scale; Body,
// Sheen and Density add a saturated or filtered part of at most about the input again; Attack's
// onset gain can reach several times the input. The full chain can add +24 dB at its input and
// +24 dB at its output to everything its five sections do.
//
// Recovery times, at 48 kHz: the oversampling filters and Tape, Sheen and Density forget within
// a few milliseconds (10 ms stated); Body's 135 Hz low-pass and 410 Hz band-pass within 20 ms;
// Attack's 35 ms envelope needs a dozen time constants to come within the tolerance (0.5 s), and
// so does the full chain, whose limiter also releases over about 0.1 s per time constant.
const ConformanceProduct tapeProduct { "TovrelTape", "Tape", "Tape", false, "TBTape", 2.0f, 480 };
const ConformanceProduct masterProduct { "TovrelHexleyMaster", "HexleyMaster", "Body", true,
                                         "EmberFinish",        2.0e4f,         24000 };

const std::vector<ConformanceProduct> familyProducts {
    tapeProduct,
    { "TovrelBody", "Body", "Body", false, "TBBody", 4.0f, 960 },
    { "TovrelSheen", "Sheen", "Sheen", false, "TBSheen", 4.0f, 480 },
    { "TovrelAttack", "Attack", "Attack", false, "TBAttack", 8.0f, 24000 },
    { "TovrelDensity", "Density", "Density", false, "TBDensity", 4.0f, 480 },
    masterProduct,
};

const std::vector<double> hostRates { 8000.0,  22050.0,  44100.0,  48000.0,  88200.0,
                                      96000.0, 176400.0, 192000.0, 384000.0, 768000.0 };

int variantOf (const ConformanceProduct& product)
{
    for (const auto& section : sectionTable)
        if (! product.fullChain && product.label == std::string (section.displayName))
            return (int) indexOf (section.id);
    return fullChainVariant;
}
