// Each product's LV2 ports as hosts meet them: every parameter an input control port in the
// parameter layout's order, with the parameter's default, range and kind; the latency and
// host-bypass ports; and the plug-in instantiated and run with the block-length options in every
// form hosts pass them, or none.
#include "processor/interface/ParameterIds.h"
#include "processor/interface/SectionRegistry.h"
#include "tests/host/Lv2Host.h"

#include <gtest/gtest.h>

#include <lv2/core/lv2.h>
#include <lv2/port-props/port-props.h>

#include <algorithm>
#include <cmath>

namespace
{
// The parameter ids in the order hosts have stored them since 1.0.0: never reordered.
std::vector<std::string> parameterOrder (int variantIndex)
{
    // A negative index stands for the product that holds all sections; zero and up index the
    // section table.
    if (variantIndex < 0)
        return { "in",
                 "weight",
                 "ignite",
                 "heat",
                 "air",
                 "punch",
                 "out",
                 "body_enabled",
                 "density_enabled",
                 "tape_enabled",
                 "sheen_enabled",
                 "attack_enabled",
                 "limiter_enabled",
                 "limiter_threshold",
                 "limiter_release" };
    // A product with one section has two parameters, the amount first and its switch second. The
    // block-length test relies on this order when it takes front() as the amount.
    const auto& section = sectionTable.at ((size_t) variantIndex);
    return { section.amountId, section.enabledId };
}

bool hasProperty (const Lv2ControlPort& port, const char* property)
{
    return std::find (port.properties.begin(), port.properties.end(), property) != port.properties.end();
}

// Tells the on/off parameters from the amounts by the id's ending alone, so a new switch must keep
// that suffix to be checked as one.
bool isSwitch (const std::string& id)
{
    // The length test comes first because size() - 8 would wrap round for a shorter id.
    // "tape_enabled" has 12 characters and is compared from position 4, where it matches; the
    // host's "enabled" port has only 7 and is turned down.
    return id.size() > 8 && id.compare (id.size() - 8, 8, "_enabled") == 0;
}

// Drops the two ports that belong to the host rather than to the parameter layout. The rest keep
// their index order, which the checks on order and consecutive indices need.
std::vector<Lv2ControlPort> parameterPorts (const Lv2World& world)
{
    auto ports = world.controlPorts();
    ports.erase (std::remove_if (ports.begin(), ports.end(),
                                 [] (const Lv2ControlPort& port)
                                 { return port.symbol == "latency" || port.symbol == "enabled"; }),
                 ports.end());
    return ports;
}

class Lv2Ports : public testing::TestWithParam<Lv2Product>
{
};

TEST_P (Lv2Ports, EveryParameterIsAnInputControlPortInLayoutOrderWithItsDefaultAndKind)
{
    const auto& product = GetParam();
    const Lv2World world (product);
    UriMap uris;
    Lv2Instance instance (world, uris, 48000.0, 256);
    const auto defaults = instance.savedValues();   // the processor's own defaults, before any run

    const auto ports = parameterPorts (world);
    std::vector<std::string> symbols;
    for (const auto& port : ports)
        symbols.push_back (port.symbol);
    // Comparing whole vectors catches a missing, extra or moved port at once. The test stops here
    // on a mismatch, since the loop below would only repeat it port by port.
    ASSERT_EQ (symbols, parameterOrder (product.variantIndex));
    ASSERT_EQ (defaults.size(), ports.size());

    for (size_t i = 0; i < ports.size(); ++i)
    {
        const auto& port = ports[i];
        SCOPED_TRACE (port.symbol);
        EXPECT_TRUE (port.isInput);
        // The first parameter port may sit at any index, as it has no predecessor here. From then
        // on a gap fails, so neither the latency nor the enabled port may lie between two
        // parameters.
        if (i > 0)
        {
            EXPECT_EQ (port.index, ports[i - 1].index + 1) << "parameter ports are consecutive";
        }
        // The processor's own default carries float residue (1.9e-6 for a 0 dB gain).
        EXPECT_NEAR (port.defaultValue, defaults.at (port.symbol), 1.0e-5f);
        // The bounds are inclusive: a default may sit on either end of its range, as a switch's
        // must, being 0 or 1.
        EXPECT_LE (port.minimum, port.defaultValue);
        EXPECT_GE (port.maximum, port.defaultValue);
        // Comparing two booleans checks both ways: a switch without the property fails, and so
        // does an amount that has it.
        EXPECT_EQ (hasProperty (port, LV2_CORE__toggled), isSwitch (port.symbol));
        EXPECT_EQ (hasProperty (port, LV2_CORE__integer), port.symbol == parameterIds::limiterRelease);
        if (isSwitch (port.symbol))
        {
            EXPECT_EQ (std::make_pair (port.minimum, port.maximum), std::make_pair (0.0f, 1.0f));
        }
    }
}

TEST_P (Lv2Ports, ReportsItsLatencyAndTakesTheHostsBypass)
{
    const Lv2World world (GetParam());
    const auto ports = world.controlPorts();
    const auto latency = std::find_if (ports.begin(), ports.end(),
                                       [] (const auto& port) { return port.symbol == "latency"; });
    const auto enabled = std::find_if (ports.begin(), ports.end(),
                                       [] (const auto& port) { return port.symbol == "enabled"; });
    // Both searches must succeed before the iterators are dereferenced below.
    ASSERT_NE (latency, ports.end());
    ASSERT_NE (enabled, ports.end());
    EXPECT_FALSE (latency->isInput);
    EXPECT_TRUE (hasProperty (*latency, LV2_CORE__reportsLatency));
    EXPECT_TRUE (enabled->isInput);
    EXPECT_TRUE (hasProperty (*enabled, LV2_CORE__toggled));
    // The port says enabled, not bypassed, so a default of 1 leaves the plug-in processing when a
    // host never touches it.
    EXPECT_EQ (enabled->defaultValue, 1.0f);

    UriMap uris;
    Lv2Instance instance (world, uris, 48000.0, 256);
    instance.run();
    // Latency is an output port, so it is read only after a run.
    EXPECT_EQ (instance.port ("latency"), 6.0f);
}

INSTANTIATE_TEST_SUITE_P (Family, Lv2Ports, testing::ValuesIn (lv2Family),
                          [] (const auto& info) { return std::string (info.param.target); });

// Every product with every form of the block-length options: it instantiates, and runs a host
// block of the announced length and one far larger (which it cuts into blocks it prepared for).
struct OptionForm
{
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    BlockLengthOption option;
};

const OptionForm optionForms[] {
    { "Int32", BlockLengthOption::int32 },    { "Int64LikeAudacity", BlockLengthOption::int64AsInt },
    { "Long", BlockLengthOption::long64 },    { "NominalOnly", BlockLengthOption::nominalOnly },
    { "NoOptions", BlockLengthOption::none },
};

class Lv2BlockLengths : public testing::TestWithParam<std::tuple<Lv2Product, OptionForm>>
{
};

TEST_P (Lv2BlockLengths, InstantiatesAndRunsBlocksOfAnyLength)
{
    const auto& [product, form] = GetParam();
    const Lv2World world (product);
    UriMap uris;
    Lv2Instance instance (world, uris, 44100.0, 512, form.option);
    // The full product's list starts with "in", which is not a section's amount, so "heat" is
    // moved there instead; each other product gets its own amount.
    instance.setPort (parameterOrder (product.variantIndex).front() == "in"
                          ? "heat"
                          : parameterOrder (product.variantIndex).front(),
                      0.5f);

    // Both lengths go through the same instance, so the long block follows a normal one without a
    // fresh start.
    for (const int length : { 512, 20000 })
    {
        SCOPED_TRACE (length);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                instance.input (channel)[(size_t) i] = 0.25f * std::sin (0.05f * (float) i);
        instance.run (length);

        float peak = 0.0f;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
            {
                // Checked before the peak is taken because std::max (peak, NaN) returns peak,
                // which would hide a NaN sample.
                ASSERT_TRUE (std::isfinite (instance.output (channel)[(size_t) i]));
                peak = std::max (peak, std::abs (instance.output (channel)[(size_t) i]));
            }
        // The input peaks at 0.25, so this fails on silent output while leaving room for the
        // product to change the level.
        EXPECT_GT (peak, 0.1f);
    }
}

// Crosses each product with all five option forms, giving names such as TovrelTape_NoOptions.
INSTANTIATE_TEST_SUITE_P (Family, Lv2BlockLengths,
                          testing::Combine (testing::ValuesIn (lv2Family), testing::ValuesIn (optionForms)),
                          [] (const auto& info) {
                              return std::string (std::get<0> (info.param).target) + "_"
                                  + std::get<1> (info.param).name;
                          });
}   // namespace
