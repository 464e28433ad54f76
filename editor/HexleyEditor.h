#pragma once

#include "editor/AnimationState.h"
#include "editor/PanelImages.h"
#include "processor/DisplayRecord.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

// The front panel. A negative variant index gives the full panel (input and output, five sections,
// limiter switch and faders, 3:1); 0..4 gives the tall single-section panel of that sectionTable row.
// Everything that moves is advanced once per tick of a 60 Hz timer; paint only reads that state.
class HexleyEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    //==========================================================================
    // The look of every dial and fader, and the embossed value text of the section dials.
    class MetalLook : public juce::LookAndFeel_V4
    {
    public:
        MetalLook();
        ~MetalLook() override;

        void drawLabel (juce::Graphics&, juce::Label&) override;
        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                               juce::Slider&) override;
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
        juce::Label* createSliderTextBox (juce::Slider&) override;

        juce::Image faderCapImage;
        float faderLampLevel = 0.0f;   // the limiter switch's lampLevel, copied by the timer

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetalLook)
    };

    //==========================================================================
    // A rotary control. A section dial also switches its section: a left click that moves less
    // than 4 pixels, or Space, toggles it; a press that moves further drags the amount.
    class Dial : public juce::Slider
    {
    public:
        Dial();
        ~Dial() override;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        bool keyPressed (const juce::KeyPress&) override;

        // Flips the section as one host gesture.
        void toggleSection();
        bool isSectionDial() const noexcept { return enableParameter != nullptr; }

        juce::RangedAudioParameter* enableParameter = nullptr;
        juce::Image knobImage;
        juce::Component::SafePointer<juce::Label> textBox;
        juce::Rectangle<float> knobArea;   // the knob face, relative to the dial
        float enableLevel = 1.0f;
        float pressGlow = 0.0f;
        float smoothedValue = 0.0f;
        float displayPosition = 0.0f;
        bool pressed = false;
        bool dragging = false;

    private:
        bool hasMovedFarEnoughToDrag (const juce::MouseEvent&) const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dial)
    };

    //==========================================================================
    // A vertical limiter slider; its thumb follows an eased copy of the value.
    class Fader : public juce::Slider
    {
    public:
        Fader();
        ~Fader() override;

        float smoothedValue = 0.0f;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Fader)
    };

    //==========================================================================
    // The limiter's on/off key with its lamp.
    class LimiterSwitch : public juce::ToggleButton
    {
    public:
        LimiterSwitch();
        ~LimiterSwitch() override;

        void clicked() override;
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        float lampLevel = 0.0f;
        float pressLevel = 0.0f;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LimiterSwitch)
    };

    //==========================================================================
    static constexpr int numDials = 7;
    static constexpr int inputDial = 0;
    static constexpr int outputDial = 1;
    static constexpr int firstSectionDial = 2;
    static constexpr int numSections = 5;

    HexleyEditor (juce::AudioProcessor&, juce::AudioProcessorValueTreeState&, std::atomic<float>* limiterReduction,
                  DisplayRecord* displayRecord, int variantIndex);
    ~HexleyEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // A design rectangle (2048 x 683 grid) in editor pixels at the current size.
    juce::Rectangle<int> mapFromDesign (int x, int y, int w, int h) const;
    juce::Rectangle<int> mapFromDesign (juce::Rectangle<int> designRect) const;

    bool isFullPanel() const noexcept { return variantIndex < 0; }
    int getVariantIndex() const noexcept { return variantIndex; }

    // One timer tick at the given time (milliseconds of the high-resolution counter) and
    // visibility. The timer calls it with the clock and isShowing(); tests drive it directly.
    void tick (double nowMs, bool showing);
    void setClock (std::function<double()> newClock);

    // Every repaint the editor asks for passes here; tests may watch them.
    std::function<void (juce::Rectangle<int>)> onRepaintRequest;

    Dial& getDial (int index) noexcept { return dials[(size_t) index]; }
    Fader& getFader (int index) noexcept { return faders[(size_t) index]; }
    LimiterSwitch& getLimiterSwitch() noexcept { return limiterSwitch; }
    MetalLook& getMetalLook() noexcept { return metalLook; }
    juce::Rectangle<int> getSectionRect (int section) const noexcept { return sectionRects[(size_t) section]; }
    juce::Rectangle<int> getMeterRect() const noexcept { return meterRect; }
    juce::Rectangle<int> getLimiterRect() const noexcept { return limiterRect; }
    const std::array<float, DisplayRecord::historySize>& getHistoryCopy() const noexcept { return historyCopy; }
    // The animation state; the panel-shot tool and tests pose the panel through it.
    AnimationState& getAnimation() noexcept { return animation; }
    const PanelImages& getImages() const noexcept { return images; }

private:
    // What one visible tick hands the animation: the time step and the display values read.
    struct TickInputs
    {
        double now = 0.0;
        float dt = 0.0f;
        bool newData = false;
        bool beatLocked = false;   // the host's beat phase was taken on this tick
        float inputLevel = 0.0f, highBandLevel = 0.0f, lowBandLevel = 0.0f, midBandLevel = 0.0f;
        float tempoBpm = 0.0f;
        bool inputOver = false;
        float limiterReduction = 0.0f;
    };

    void timerCallback() override;
    void requestRepaint (juce::Rectangle<int> area);

    // Construction
    void buildSingleSectionPanel (juce::AudioProcessorValueTreeState&, int section);
    void buildFullPanel (juce::AudioProcessorValueTreeState&);
    void setUpDial (juce::AudioProcessorValueTreeState&, int index);
    void setUpSectionDialDisplay (int index);
    void setUpFader (juce::AudioProcessorValueTreeState&, int index);
    void setUpLimiterSwitch (juce::AudioProcessorValueTreeState&);

    // Layout
    void layOutSingleSectionPanel();
    void layOutFullPanel();
    void placeKnobArea (Dial&, int index);
    void styleValueText (Dial&, float fontHeight);

    // Timer
    TickInputs readDisplayRecord (double now);
    void copyHistory();
    void advanceAnimation (const TickInputs&);
    bool advanceLevels (const TickInputs&, float k35, float k45, float k75);   // whether levelGlow moved
    void advanceBadge (const TickInputs&, float k35, float k75);
    void advanceBlink (double now, float k35, float k75);
    void advanceCardClock (double now);
    void advanceInputOver (const TickInputs&, float k35, float k75);
    void advanceBeatPhase (const TickInputs&, float bps);
    void advanceLimiterControls (float k35, float k75);
    void advanceDial (int index, float k35, float k45, float k75);
    void advanceSectionAnimations (const TickInputs&, float bps, bool levelMoved, bool pulseMoved,
                                   bool accentMoved, float k75);
    void advanceMeter (const TickInputs&);

    // Painting
    void paintSingleSectionPanel (juce::Graphics&);
    void paintFullPanel (juce::Graphics&);
    void paintBackdrop (juce::Graphics&);
    void paintBadgeAndInputLed (juce::Graphics&);
    void paintLimiterArea (juce::Graphics&);
    void paintSectionLayers (juce::Graphics&);
    void paintMeter (juce::Graphics&);
    void paintCard (juce::Graphics&);
    void drawCardFace (juce::Graphics&, const juce::Image&, float dx, float dy, float tilt, float angle,
                       float opacity, float squash);
    void drawSectionWindow (juce::Graphics&, int section);
    void drawTapeWindow (juce::Graphics&, float amount, float enable);
    void drawAttackWindow (juce::Graphics&, juce::Rectangle<float> window, float amount, float enable);
    void drawSheenWindow (juce::Graphics&, juce::Rectangle<float> window, float amount, float enable);
    void drawDensityWindow (juce::Graphics&, juce::Rectangle<float> window, float amount, float enable);
    void drawBodyWindow (juce::Graphics&, juce::Rectangle<float> window, float amount, float enable);

    Dial& sectionDial (int section) noexcept { return dials[(size_t) (section + firstSectionDial)]; }
    const Dial& sectionDial (int section) const noexcept { return dials[(size_t) (section + firstSectionDial)]; }

    // Declaration order matters: members die in reverse, so each attachment goes before its
    // control and the look outlives every control that uses it.
    const int variantIndex;
    MetalLook metalLook;
    std::array<Dial, numDials> dials;
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, numDials> dialAttachments;
    std::array<std::unique_ptr<juce::ParameterAttachment>, numSections> enableAttachments;
    PanelImages images;
    std::array<juce::Rectangle<int>, numSections> sectionRects;
    juce::Rectangle<int> meterRect;
    juce::Rectangle<int> limiterRect;
    std::atomic<float>* reductionSource;
    DisplayRecord* displaySource;
    std::array<float, DisplayRecord::historySize> historyCopy {};
    std::int32_t lastUpdateCount = 0;
    double lastUpdateTime = -1000.0;
    AnimationState animation;
    std::function<double()> clock;
    double lastTickTime;
    LimiterSwitch limiterSwitch;
    std::array<Fader, 2> faders;
    std::unique_ptr<juce::ButtonParameterAttachment> limiterSwitchAttachment;
    std::array<std::unique_ptr<juce::SliderParameterAttachment>, 2> faderAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HexleyEditor)
};
