// The LV2 state as hosts keep it in sessions and presets: a state saved by the 1.0.0 plug-ins
// restores every value; a restored state is the end result even when the host then runs with
// port values of its own; later changes of the host's ports apply; and a factory preset applied
// as port values alone sets the same values as its state.
#include "presets/FactoryPresets.h"
#include "tests/host/Lv2Host.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using Values = std::map<std::string, float>;

// The states in tests/host/fixtures/lv2-1.0.0 were saved by the 1.0.0 plug-ins with every
// parameter at these values (none of them its default).
struct SavedSession
{
    const char* target;
    const char* slug;   // the state is urn:tovrel:fixtures:lv2-1.0.0:SLUG in SLUG.lv2/state.ttl
    Values values;

    std::string folder() const { return std::string (TOVREL_LV2_FIXTURES) + "/" + slug + ".lv2"; }
    std::string subject() const { return std::string ("urn:tovrel:fixtures:lv2-1.0.0:") + slug; }
};

const SavedSession savedSessions[] {
    { "TovrelTape", "brannoch-tape", { { "heat", 0.731f }, { "tape_enabled", 0.0f } } },
    { "TovrelBody", "brannoch-body", { { "weight", 0.412f }, { "body_enabled", 0.0f } } },
    { "TovrelSheen", "brannoch-sheen", { { "air", 0.268f }, { "sheen_enabled", 0.0f } } },
    { "TovrelAttack", "brannoch-attack", { { "punch", 0.853f }, { "attack_enabled", 0.0f } } },
    { "TovrelDensity", "brannoch-density", { { "ignite", 0.577f }, { "density_enabled", 0.0f } } },
    { "TovrelHexleyMaster",
      "brannoch-hexley-master",
      { { "in", -3.5f },
        { "weight", 0.25f },
        { "ignite", 0.375f },
        { "heat", 0.625f },
        { "air", 0.125f },
        { "punch", 0.875f },
        { "out", 2.25f },
        { "body_enabled", 0.0f },
        { "density_enabled", 0.0f },
        { "tape_enabled", 0.0f },
        { "sheen_enabled", 0.0f },
        { "attack_enabled", 0.0f },
        { "limiter_enabled", 1.0f },
        { "limiter_threshold", -7.25f },
        { "limiter_release", 250.0f } } },
};

const Lv2Product& productOf (const std::string& target)
{
    return *std::find_if (lv2Family.begin(), lv2Family.end(),
                          [&] (const auto& product) { return product.target == target; });
}

void expectValues (const Values& actual, const Values& expected)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (const auto& [id, value] : expected)
        EXPECT_NEAR (actual.at (id), value, 1.0e-5f * std::max (1.0f, std::abs (value))) << id;
}

// One product's world with its saved 1.0.0 state read as a host reads it.
class Lv2SavedSessions : public testing::TestWithParam<SavedSession>
{
protected:
    const SavedSession& session = GetParam();
    const Lv2World world { productOf (session.target) };
    UriMap uris;
    const std::unique_ptr<LilvState, decltype (&lilv_state_free)> state = world.stateIn (session.folder(),
                                                                                         session.subject(), uris);
};

// A 1.0.0 session: the state holds the values; the host holds port values that are only its
// defaults (1.0.0 had no parameter ports), or whatever it last had, and sets them before it runs.
TEST_P (Lv2SavedSessions, A100StateRestoresEveryValueWhateverThePortsHold)
{
    ASSERT_NE (state, nullptr);

    for (const bool portsMovedFirst : { false, true })
    {
        SCOPED_TRACE (portsMovedFirst ? "ports moved before the restore" : "ports at their defaults");
        Lv2Instance instance (world, uris, 48000.0, 256);
        if (portsMovedFirst)
            for (const auto& [id, value] : session.values)
                instance.setPort (id, value == 0.0f ? 1.0f : 0.0f);
        instance.run();

        instance.restore (*state);
        instance.run();
        instance.run();
        expectValues (instance.savedValues(), session.values);
    }
}

TEST_P (Lv2SavedSessions, AHostChangeAfterTheRestoreApplies)
{
    ASSERT_NE (state, nullptr);
    Lv2Instance instance (world, uris, 48000.0, 256);
    instance.restore (*state);
    instance.run();

    // An amount the host moves to a value neither the state nor its own port held.
    auto expected = session.values;
    const auto amount = std::find_if (expected.begin(), expected.end(),
                                      [] (const auto& entry)
                                      { return entry.first.find ("_enabled") == std::string::npos; });
    ASSERT_NE (amount, expected.end());
    amount->second = 0.5f;
    instance.setPort (amount->first, 0.5f);
    instance.run();
    expectValues (instance.savedValues(), expected);
}

INSTANTIATE_TEST_SUITE_P (Family, Lv2SavedSessions, testing::ValuesIn (savedSessions),
                          [] (const auto& info) { return std::string (info.param.target); });

// The values a preset sets: its own, and every other parameter's default.
Values presetValues (const FactoryPreset& preset, Values defaults)
{
    for (const auto& value : preset.values)
        defaults.at (value.id) = (float) value.value;
    return defaults;
}

class Lv2PresetPorts : public testing::TestWithParam<Lv2Product>
{
};

TEST_P (Lv2PresetPorts, EachPresetsPortValuesAloneSetThePreset)
{
    const auto& product = GetParam();
    const Lv2World world (product);
    UriMap uris;

    for (const auto* preset : presetsOf (product.variantIndex))
    {
        SCOPED_TRACE (preset->name);
        const auto state = world.presetState (preset->name, uris);
        ASSERT_NE (state, nullptr);
        Lv2Instance instance (world, uris, 48000.0, 256);
        const auto defaults = instance.savedValues();

        instance.applyPortValues (*state);
        instance.run();
        expectValues (instance.savedValues(), presetValues (*preset, defaults));
    }
}

INSTANTIATE_TEST_SUITE_P (Family, Lv2PresetPorts, testing::ValuesIn (lv2Family),
                          [] (const auto& info) { return std::string (info.param.target); });
}   // namespace
