// The product's two LV2 entry points, the only symbols its library exports: the plug-in and its
// panel, under the product's URI (compiled once per product).
#include "plugins/lv2/Lv2BlockLength.h"
#include "plugins/lv2/Lv2Plugin.h"
#include "plugins/lv2/Lv2Ui.h"

#include <cstring>

#ifndef TOVREL_LV2_URI
# error "Each product defines its LV2 URI"
#endif

namespace
{
const Lv2Identity identity { TOVREL_LV2_URI };
// The panel's descriptor keeps a pointer into this string, so it has to be defined before that
// descriptor and stay unchanged.
const std::string uiUri = identity.uiUri();

// Finds the host's URID map in the null-terminated feature list, or returns null.
const LV2_URID_Map* uridMap (const LV2_Feature* const* features)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, LV2_URID__map) == 0)
            return static_cast<const LV2_URID_Map*> ((*feature)->data);
    return nullptr;
}

Lv2Plugin& pluginOf (LV2_Handle handle)
{
    return *static_cast<Lv2Plugin*> (handle);
}
Lv2Ui& uiOf (LV2UI_Handle handle)
{
    return *static_cast<Lv2Ui*> (handle);
}

// Without a URID map the plug-in cannot name its state key or types, so instantiation fails with
// null. On success the host holds the only pointer to the instance until it calls the descriptor's
// cleanup, which deletes it.
LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
{
    const auto* map = uridMap (features);
    if (map == nullptr)
        return nullptr;
    return new Lv2Plugin (identity, sampleRate, *map, lv2BlockLength::fromOptions (features, *map));
}

LV2_State_Status saveState (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                            const LV2_Feature* const*)
{
    return pluginOf (handle).save (store, state);
}

LV2_State_Status restoreState (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                               uint32_t, const LV2_Feature* const*)
{
    return pluginOf (handle).restore (retrieve, state);
}

// The interface is static because the host keeps using the returned address after this call. An
// unknown URI gets null.
const void* pluginExtensionData (const char* uri)
{
    static const LV2_State_Interface state { saveState, restoreState };
    return std::strcmp (uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}

// The entries are positional and must keep LV2_Descriptor's order: connect, activate, run,
// deactivate, cleanup. The lambdas capture nothing, which lets them convert to C function
// pointers; the instance comes in through the handle.
const LV2_Descriptor pluginDescriptor {
    TOVREL_LV2_URI,
    instantiate,
    [] (LV2_Handle handle, uint32_t port, void* data) { pluginOf (handle).connectPort (port, data); },
    [] (LV2_Handle handle) { pluginOf (handle).activate(); },
    [] (LV2_Handle handle, uint32_t numSamples) { pluginOf (handle).run (numSamples); },
    [] (LV2_Handle handle) { pluginOf (handle).deactivate(); },
    [] (LV2_Handle handle) { delete &pluginOf (handle); },
    pluginExtensionData,
};

const void* uiExtensionData (const char* uri)
{
    static const LV2UI_Idle_Interface idle { [] (LV2UI_Handle handle) { return uiOf (handle).idle(); } };
    // One static struct serves every panel, so its own handle is null; the callback casts the
    // handle passed by the host, which must be the panel's.
    static const LV2UI_Resize resize { nullptr, [] (LV2UI_Feature_Handle handle, int width, int height) {
                                          return uiOf (handle).hostResized (width, height);
                                      } };
    if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
        return &idle;
    if (std::strcmp (uri, LV2_UI__resize) == 0)
        return &resize;
    return nullptr;
}

// Also positional. Cleanup deletes the panel that create() handed out as the handle.
const LV2UI_Descriptor uiDescriptor {
    uiUri.c_str(),
    [] (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write, LV2UI_Controller controller,
        LV2UI_Widget* widget, const LV2_Feature* const* features) -> LV2UI_Handle
    { return Lv2Ui::create (features, write, controller, widget); },
    [] (LV2UI_Handle handle) { delete &uiOf (handle); },
    [] (LV2UI_Handle handle, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
    { uiOf (handle).portEvent (port, size, format, buffer); },
    uiExtensionData,
};
}   // namespace

// Hosts count the index up from 0 until they get null, so one library announces exactly one
// plug-in.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index == 0 ? &pluginDescriptor : nullptr;
}

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    return index == 0 ? &uiDescriptor : nullptr;
}
