// What a host may rely on when it calls into the plug-in while holding its own locks (a preset or
// project load, an activation): the plug-in calls it back only from the host's own thread and
// only once that call has returned, and the host's controller still ends up showing the loaded
// values. Every factory preset and the committed saved state of each product go through a host of
// our own that fails on any other callback, in both of its forms: with a run loop offered (the
// restart then arrives from a timer on it) and without one (the host reads the values of the
// state it loaded itself).
#include "presets/FactoryPresets.h"
#include "tests/conformance/ConformanceProducts.h"
#include "tests/conformance/StrictVst3Host.h"
#include "tests/conformance/Vst3Session.h"
#include "tests/host/BuiltBundles.h"
#include "tests/host/Vst3PresetFile.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Values = std::map<Steinberg::Vst::ParamID, double>;

struct LoadedState
{
    std::string name;
    juce::MemoryBlock block;
};

// The states users load: the product's factory presets, as their files hold them, and the saved
// state committed for it, which stands for the projects they have saved.
std::vector<LoadedState> statesOf (const ConformanceProduct& product)
{
    std::vector<LoadedState> states;
    const juce::File presetFolder (BuiltBundles::of (product.target).vst3Presets);
    for (const auto* preset : presetsOf (variantOf (product)))
    {
        const auto file = readVst3Preset (presetFolder.getChildFile (juce::String (preset->name) + ".vstpreset"));
        if (file.chunks.count ("Comp") == 1)
            states.push_back ({ preset->name, file.chunks.at ("Comp") });
    }

    const auto fixtureName = product.fullChain ? juce::String ("master") : juce::String (product.label).toLowerCase();
    juce::MemoryBlock fixture;
    juce::File (TOVREL_STATE_FIXTURES).getChildFile (fixtureName + ".state").loadFileAsData (fixture);
    states.push_back ({ "saved state " + fixtureName.toStdString(), fixture });
    return states;
}

// Every value the framework's own VST3 host shows after loading the state: the reference.
Values valuesAfterLoading (Vst3Session& session, const juce::MemoryBlock& state)
{
    session.restoreComponentState (state.getData(), state.getSize());
    Values values;
    for (size_t i = 0; i < session.parameters().size(); ++i)
        values[session.parameters()[i].id] = session.parameterValue ((int) i);
    return values;
}

void expectValues (const Values& shown, const Values& expected, const char* where)
{
    for (const auto& [id, value] : expected)
    {
        ASSERT_EQ (shown.count (id), 1u) << "parameter " << id << " missing " << where;
        EXPECT_NEAR (shown.at (id), value, 1.0e-6) << "parameter " << id << " " << where;
    }
}

Values controllerValues (const StrictVst3Host& host)
{
    Values values;
    for (const auto id : host.parameterIds())
        values[id] = host.controllerValue (id);
    return values;
}

struct HostForm
{
    StrictVst3Host::RunLoop runLoop;
    const char* label;
};

const HostForm hostForms[] { { StrictVst3Host::RunLoop::offered, "with a run loop" },
                             { StrictVst3Host::RunLoop::none, "without a run loop" } };

class HostCallbacks : public testing::TestWithParam<ConformanceProduct>
{
};

TEST_P (HostCallbacks, ComeFromTheHostsThreadAfterItsCallsReturnedAndShowTheLoadedValues)
{
    const auto& product = GetParam();
    const auto states = statesOf (product);
    ASSERT_GT (states.size(), 1u);
    Vst3Session reference (product.target, 48000.0, 512);

    for (const auto& form : hostForms)
    {
        SCOPED_TRACE (form.label);
        StrictVst3Host host (BuiltBundles::of (product.target).vst3, form.runLoop);
        host.activate (48000.0, 512);

        for (const auto& state : states)
        {
            SCOPED_TRACE (state.name);
            const auto expected = valuesAfterLoading (reference, state.block);
            const auto callbacksBefore = host.callbacks().size();

            host.loadComponentState (state.block);
            expectValues (controllerValues (host), expected, "in the controller once the load has returned");

            host.turnRunLoop (2);
            std::vector<StrictVst3Host::Callback> restarts;
            for (auto i = callbacksBefore; i < host.callbacks().size(); ++i)
                if (! host.callbacks()[i].valuesSeen.empty())
                    restarts.push_back (host.callbacks()[i]);

            if (form.runLoop == StrictVst3Host::RunLoop::offered)
            {
                ASSERT_EQ (restarts.size(), 1u) << "the host is told once that the values changed";
                expectValues (restarts.front().valuesSeen, expected, "when the host is told of the change");
            }
        }

        // A host's own edit and an activation cycle call nothing back either.
        const auto someParameter = host.parameterIds().front();
        host.setParameter (someParameter, 1.0 - host.controllerValue (someParameter));
        host.deactivate();
        host.activate (96000.0, 1024);
        host.turnRunLoop (2);

        for (const auto& callback : host.callbacks())
        {
            EXPECT_FALSE (callback.insideHostCall) << callback.name << " from inside a host call";
            EXPECT_TRUE (callback.onHostThread) << callback.name << " from a thread the host does not know";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Family, HostCallbacks, testing::ValuesIn (familyProducts),
                          [] (const auto& info) { return std::string (info.param.label); });
}   // namespace
