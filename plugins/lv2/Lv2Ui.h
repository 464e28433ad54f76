#pragma once

#include "plugins/lv2/Lv2MessageLoop.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <lv2/ui/ui.h>

#include <memory>
#include <vector>

class Lv2Plugin;

// Held as the panel's first base, so the host drives the message loop for the whole of the
// panel's construction and destruction.
struct Lv2PanelLoop
{
    Lv2HostDrivenLoop eventLoop;
};

// The product's panel inside an LV2 host's window. Its values go to the host through the host's
// write function (with touch gestures where the host offers them), and every value the host sets
// (automation, presets, its own controls) reaches the panel through port_event. With the host's
// instance access the panel shows the running processor, levels and all; without it, a processor
// of its own that only holds the values.
class Lv2Ui : private Lv2PanelLoop,
              private juce::Component,
              private juce::ComponentListener,
              private juce::AudioProcessorParameter::Listener
{
public:
    struct HostFeatures
    {
        LV2UI_Write_Function write = nullptr;
        LV2UI_Controller controller = nullptr;
        void* parent = nullptr;
        Lv2Plugin* instance = nullptr;
        const LV2UI_Resize* resize = nullptr;
        const LV2UI_Touch* touch = nullptr;
    };

    static Lv2Ui* create (const LV2_Feature* const* features, LV2UI_Write_Function, LV2UI_Controller, LV2UI_Widget*);

    explicit Lv2Ui (const HostFeatures&);
    ~Lv2Ui() override;

    void portEvent (uint32_t port, uint32_t size, uint32_t format, const void* buffer);
    int hostResized (int width, int height);
    int idle();

    LV2UI_Widget widget() { return (LV2UI_Widget) getWindowHandle(); }

private:
    void parameterValueChanged (int index, float normalised) override;
    void parameterGestureChanged (int index, bool starting) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void resized() override;
    void askHostForSize();

    HostFeatures host;
    std::unique_ptr<juce::AudioProcessor> ownProcessor;   // without instance access only
    juce::AudioProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::vector<bool> inGesture;
    bool applyingHostValue = false, hostResizing = false;
};
