// An LV2 host learns the values of the plug-in's parameters (published as patch properties) only
// from the patch:Set messages on the plug-in's notify port; its generic controls and automation
// lanes show what those said last. So each product, run through the host library as hosts run
// it, announces every parameter with its default at start-up, and every parameter with the
// preset's value after a preset is restored, and then falls quiet until something changes.
#include "presets/FactoryPresets.h"
#include "tests/host/Lv2Host.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Announced = std::map<std::string, float>;

void expectAnnounced (const Announced& announced, const Announced& expected)
{
    for (const auto& [uri, value] : expected)
    {
        ASSERT_EQ (announced.count (uri), 1u) << uri << " not announced";
        EXPECT_NEAR (announced.at (uri), value, 1.0e-5f * std::max (1.0f, std::abs (value))) << uri;
    }
    EXPECT_EQ (announced.size(), expected.size());
}

// The values a host must show after the preset: the preset's, and the defaults for the rest.
Announced presetValues (const Lv2Product& product, const FactoryPreset& preset, Announced defaults)
{
    for (const auto& value : preset.values)
        defaults[std::string (product.lv2Uri) + ":" + value.id] = (float) value.value;
    return defaults;
}

class Lv2NotifyPort : public testing::TestWithParam<Lv2Product>
{
};

TEST_P (Lv2NotifyPort, AnnouncesEveryValueAtStartAndAfterEachPreset)
{
    const auto& product = GetParam();
    const Lv2World world (product);
    UriMap uris;
    Lv2Instance instance (world, uris, 48000.0, 256);

    const auto defaults = world.parameterDefaults();
    ASSERT_FALSE (defaults.empty());
    {
        SCOPED_TRACE ("at start-up");
        expectAnnounced (instance.run(), defaults);
        EXPECT_TRUE (instance.run().empty()) << "announced again with nothing changed";
    }

    for (const auto* preset : presetsOf (product.variantIndex))
    {
        SCOPED_TRACE (preset->name);
        ASSERT_EQ (world.presets().count (preset->name), 1u);
        std::unique_ptr<LilvState, decltype (&lilv_state_free)> state (
            lilv_state_new_from_world (world.world(), &uris.feature, world.presets().at (preset->name)), lilv_state_free);
        ASSERT_NE (state, nullptr);

        instance.restore (*state);
        expectAnnounced (instance.run(), presetValues (product, *preset, defaults));
        EXPECT_TRUE (instance.run().empty()) << "announced again with nothing changed";
    }
}

TEST_P (Lv2NotifyPort, DoesNotEchoTheHostsOwnChange)
{
    const auto& product = GetParam();
    const Lv2World world (product);
    UriMap uris;
    Lv2Instance instance (world, uris, 48000.0, 256);
    instance.run();

    const auto amount = world.parameterDefaults().begin()->first;
    instance.setParameterWithNextBlock (amount, 0.25f);
    EXPECT_TRUE (instance.run().empty());
}

INSTANTIATE_TEST_SUITE_P (Family, Lv2NotifyPort, testing::ValuesIn (lv2Family),
                          [] (const auto& info) { return std::string (info.param.target); });
} // namespace
