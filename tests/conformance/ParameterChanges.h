#pragma once

#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>

// The parameter changes a host hands to one process call: one queue per parameter, points at
// sample offsets. Fixed capacity, so filling it on the audio thread allocates nothing.
class ParameterChanges : public Steinberg::Vst::IParameterChanges
{
public:
    static constexpr int maxParameters = 24;
    static constexpr int maxPoints = 512;

    void clear() noexcept { used = 0; }

    // Adds a point for the parameter (making its queue if needed); ignored beyond the capacity.
    void add (Steinberg::Vst::ParamID id, int sampleOffset, double normalisedValue) noexcept;

    Steinberg::int32 PLUGIN_API getParameterCount() override { return used; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
                                                                   Steinberg::int32& index) override;

    // Owned by the test, never by the plug-in: counting references is not needed.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    class Queue : public Steinberg::Vst::IParamValueQueue
    {
    public:
        void reset (Steinberg::Vst::ParamID newId) noexcept
        {
            id = newId;
            count = 0;
        }

        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        Steinberg::int32 PLUGIN_API getPointCount() override { return count; }
        Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                                Steinberg::Vst::ParamValue& value) override;
        Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                                Steinberg::int32& index) override;

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

    private:
        struct Point
        {
            Steinberg::int32 offset;
            Steinberg::Vst::ParamValue value;
        };

        Steinberg::Vst::ParamID id = 0;
        Steinberg::int32 count = 0;
        std::array<Point, maxPoints> points {};
    };

    std::array<Queue, maxParameters> queues;
    Steinberg::int32 used = 0;
};
