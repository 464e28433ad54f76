/*
 * Puts a product into a known or random state through its host parameters: set() finds one by
 * name, working() picks fixed values through set(), and random() goes through them by index.
 */
#include "tests/conformance/ProductSettings.h"

#include "processor/interface/SectionRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ProductSettings
{
namespace
{
// Normalised positions on the full chain's gain range (-24 to 24 dB).
constexpr double plusSixDecibels = 30.0 / 48.0;
}   // namespace

void set (Vst3Session& session, const char* name, double normalised)
{
    const int index = session.parameterIndex (name);
    // A failed assertion returns from set() only, so the caller carries on with its next
    // parameter.
    ASSERT_GE (index, 0) << "no parameter " << name;
    session.setParameter (index, normalised);
}

void working (Vst3Session& session, const ConformanceProduct& product)
{
    if (! product.fullChain)
    {
        set (session, product.amountParameter, 0.8);
        return;
    }

    for (const auto& section : sectionTable)
        set (session, section.displayName, 0.6);
    // +6 dB lies at (6 + 24) / 48 = 0.625 of the range.
    set (session, "Input (dB)", plusSixDecibels);
    set (session, "Limiter Enabled", 1.0);
}

void random (Vst3Session& session, std::mt19937& generator)
{
    std::uniform_real_distribution<double> value (0.0, 1.0);
    for (size_t i = 0; i < session.parameters().size(); ++i)
    {
        const double v = value (generator);
        session.setParameter ((int) i, session.parameters()[i].isSwitch ? std::round (v) : v);
    }
}
}   // namespace ProductSettings
