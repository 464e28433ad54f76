/*
 * Collects one process call's parameter changes in fixed arrays that are reused from call to call.
 * add() finds or claims a queue through addParameterData() and appends a point to it; a reader
 * then walks the first used queues and the first count points of each. clear() only sets used to
 * zero, so a queue's old id and points stay in place until reset() claims it again.
 */
#include "tests/conformance/ParameterChanges.h"

using namespace Steinberg;

void ParameterChanges::add (Vst::ParamID id, int sampleOffset, double normalisedValue) noexcept
{
    int32 index = 0;
    if (auto* queue = addParameterData (id, index))
        queue->addPoint (sampleOffset, normalisedValue, index);
}

Vst::IParamValueQueue* ParameterChanges::getParameterData (int32 index)
{
    return index >= 0 && index < used ? &queues[(size_t) index] : nullptr;
}

// The linear search keeps one queue per id. When the id is new and all 24 queues are taken, index
// is left as it was.
Vst::IParamValueQueue* ParameterChanges::addParameterData (const Vst::ParamID& id, int32& index)
{
    for (int32 i = 0; i < used; ++i)
    {
        if (queues[(size_t) i].getParameterId() == id)
        {
            index = i;
            return &queues[(size_t) i];
        }
    }

    if (used == maxParameters)
        return nullptr;

    index = used;
    // The queue may still count points from an earlier block, so reset() has to come before used
    // takes it in.
    queues[(size_t) used].reset (id);
    return &queues[(size_t) used++];
}

tresult ParameterChanges::queryInterface (const TUID iid, void** object)
{
    if (FUnknownPrivate::iidEqual (iid, Vst::IParameterChanges::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        *object = this;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

tresult ParameterChanges::Queue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    if (index < 0 || index >= count)
        return kResultFalse;

    sampleOffset = points[(size_t) index].offset;
    value = points[(size_t) index].value;
    return kResultOk;
}

tresult ParameterChanges::Queue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    if (count == maxPoints)
        return kResultFalse;

    index = count;
    points[(size_t) count++] = { sampleOffset, value };
    return kResultOk;
}

tresult ParameterChanges::Queue::queryInterface (const TUID iid, void** object)
{
    if (FUnknownPrivate::iidEqual (iid, Vst::IParamValueQueue::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
    {
        *object = this;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}
