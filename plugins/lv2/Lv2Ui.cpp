/*
 * Runs a JUCE editor inside a window the LV2 host supplies and keeps its parameters in step with
 * the host's ports. Host values come in through portEvent and the panel's changes go out through
 * parameterValueChanged, with applyingHostValue keeping the first from echoing into the second.
 * Sizes also travel both ways, and hostResizing marks the changes that need no request to the
 * host. The host has to call idle regularly, since the panel's pending events are handled there.
 */
#include "plugins/lv2/Lv2Ui.h"

#include "plugins/lv2/Lv2ParameterPort.h"
#include "plugins/lv2/Lv2Plugin.h"
#include "plugins/lv2/Lv2Ports.h"

#include <lv2/instance-access/instance-access.h>

#include <cmath>
#include <cstring>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
const void* featureData (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return (*feature)->data;
    return nullptr;
}

// Fills own just when the host gives no instance. The class declares ownProcessor before the
// processor reference, so it is already constructed when this writes to it.
juce::AudioProcessor& processorFor (const Lv2Ui::HostFeatures& host, std::unique_ptr<juce::AudioProcessor>& own)
{
    if (host.instance != nullptr)
        return host.instance->getProcessor();
    own.reset (createPluginFilter());
    return *own;
}
}   // namespace

Lv2Ui* Lv2Ui::create (const LV2_Feature* const* features, LV2UI_Write_Function write, LV2UI_Controller controller,
                      LV2UI_Widget* widget)
{
    HostFeatures host;
    host.write = write;
    host.controller = controller;
    host.parent = const_cast<void*> (featureData (features, LV2_UI__parent));
    host.instance = static_cast<Lv2Plugin*> (const_cast<void*> (featureData (features, LV2_INSTANCE_ACCESS_URI)));
    host.resize = static_cast<const LV2UI_Resize*> (featureData (features, LV2_UI__resize));
    host.touch = static_cast<const LV2UI_Touch*> (featureData (features, LV2_UI__touch));
    // Without a parent window or a write function the panel is not built, and widget stays unset.
    if (host.parent == nullptr || write == nullptr)
        return nullptr;

    auto* ui = new Lv2Ui (host);
    *widget = ui->widget();
    return ui;
}

Lv2Ui::Lv2Ui (const HostFeatures& features)
    : host (features),
      processor (processorFor (host, ownProcessor)),
      editor (processor.createEditorIfNeeded()),
      inGesture ((size_t) processor.getParameters().size(), false)
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);

    setOpaque (true);
    setSize (editor->getWidth(), editor->getHeight());
    addAndMakeVisible (*editor);
    addToDesktop (0, host.parent);
    // Listening starts after the set-up above, so those size changes send no requests; the host is
    // asked once at the end.
    editor->addComponentListener (this);
    setVisible (true);
    askHostForSize();
}

Lv2Ui::~Lv2Ui()
{
    // With instance access the processor outlives the panel, so it must let go of this listener.
    // It also has to hear of the editor's end before the editor is deleted.
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
    editor->removeComponentListener (this);
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    removeFromDesktop();
}

void Lv2Ui::portEvent (uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    const auto& parameters = processor.getParameters();
    const auto index = lv2Ports::parameterIndexOf (port, parameters.size());
    // Ports without a parameter give index -1, and format 0 is a plain float. While the user holds
    // a control, the host's values for it are dropped, so an echo of an earlier position cannot
    // pull it back.
    if (index < 0 || format != 0 || size != sizeof (float) || buffer == nullptr || inGesture[(size_t) index])
        return;

    const float value = *static_cast<const float*> (buffer);
    // A value the running plug-in already knows is no news: after a restored state, the host may
    // still report its older values, which must not undo the state.
    if (! std::isfinite (value) || (host.instance != nullptr && host.instance->isKnownHostValue (index, value)))
        return;

    auto& parameter = *parameters[index];
    const auto normalised = lv2ParameterPort::normalisedValue (parameter, value);
    if (normalised != parameter.getValue())
    {
        // The listeners run inside setValueNotifyingHost, so the flag needs to be up just for this
        // call.
        const juce::ScopedValueSetter<bool> fromHost (applyingHostValue, true);
        parameter.setValueNotifyingHost (normalised);
    }
}

// The panel's own changes, and a restored state's, go to the host's ports; changes the processor
// makes on the audio thread come from the host already.
void Lv2Ui::parameterValueChanged (int index, float normalised)
{
    if (applyingHostValue || ! juce::MessageManager::getInstance()->isThisTheMessageThread())
        return;

    const float value = lv2ParameterPort::portValue (*processor.getParameters()[index], normalised);
    // Parameter 3 goes out as port 10, in the port's units rather than the 0 to 1 scale.
    host.write (host.controller, lv2Ports::parameterPort (index), sizeof (float), 0, &value);
}

void Lv2Ui::parameterGestureChanged (int index, bool starting)
{
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
        return;

    // Kept even when the host offers no touch feature, because portEvent depends on it.
    inGesture[(size_t) index] = starting;
    if (host.touch != nullptr)
        host.touch->touch (host.touch->handle, lv2Ports::parameterPort (index), starting);
}

int Lv2Ui::hostResized (int width, int height)
{
    const juce::ScopedValueSetter<bool> fromHost (hostResizing, true);
    setSize (width, height);
    return 0;
}

int Lv2Ui::idle()
{
    eventLoop.processPendingEvents();
    // Zero tells the host that the panel is still open.
    return 0;
}

void Lv2Ui::resized()
{
    // The setter restores the earlier value, so a call from within hostResized leaves the flag up
    // there.
    const juce::ScopedValueSetter<bool> fromHost (hostResizing, true);
    editor->setBoundsConstrained (getLocalBounds());
}

void Lv2Ui::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized && ! hostResizing)
        askHostForSize();
}

void Lv2Ui::askHostForSize()
{
    // Fits this component around the editor before the host is told the size.
    setSize (editor->getWidth(), editor->getHeight());
    if (host.resize != nullptr)
        host.resize->ui_resize (host.resize->handle, editor->getWidth(), editor->getHeight());
}
