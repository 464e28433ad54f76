/*
 * Binds the panel's dials, limiter switch and faders to the plugin's parameters and gives the
 * dials and faders their shared look. Each attach method runs in the same order: style the
 * control, attach its parameter, then replace text conversions and show the current state, because
 * the attachment overwrites the conversions and supplies the first value. A layout calls these
 * methods once its images are ready, then places the controls itself. The look also carries the
 * fader cap image and the lamp level, so those two values reach both faders at once.
 */
#include "editor/controls/PanelControls.h"

#include "processor/interface/ParameterIds.h"

namespace
{
const juce::Colour sectionValueText { 0xFFF9E6C6 };
const juce::Colour gainValueText { 0xFF33271B };
const juce::Colour faderValueText { 0xFF342411 };
const juce::Colour faderTrack { 0xFF8E572A };

constexpr int dialTextBoxWidth = 62, dialTextBoxHeight = 19;
constexpr int faderTextBoxWidth = 48, faderTextBoxHeight = 17;

const char* const sectionDialTooltip = "Drag to adjust. Click or press Space to switch this section on or off.";
// The three fader arrays and the faders member share one index: 0 is the threshold, 1 the release.
const std::array<const char*, 2> faderIds { parameterIds::limiterThreshold, parameterIds::limiterRelease };
const std::array<const char*, 2> faderNames { "Threshold", "Release" };
const std::array<const char*, 2> faderTooltips { "Threshold (dB)", "Release (original Brisvane control)" };

juce::String percentText (double value)
{
    // Whole percents only: 0.256 becomes 25.6, then "26 %".
    return juce::String (juce::roundToInt (value * 100.0)) + " %";
}

double valueFromPercentText (const juce::String& text)
{
    // getDoubleValue reads the leading number and ignores what follows, so "45 %" and "45" both
    // give 0.45. Text without a number gives 0.
    return text.getDoubleValue() / 100.0;
}

juce::String decibelText (double value)
{
    return juce::String (value, 1) + " dB";
}
}   // namespace

PanelControls::PanelControls() = default;

PanelControls::~PanelControls()
{
    // Clearing the look while all members are alive means no control still refers to metalLook
    // during teardown. The switch is not given this look here, so it needs no reset.
    for (auto& d : dials)
        d.setLookAndFeel (nullptr);
    for (auto& f : faders)
        f.setLookAndFeel (nullptr);
}

void PanelControls::styleDial (Dial& d, int index, bool isSection, const juce::Image& knobImage)
{
    d.setKnob ({}, knobImage);
    // The look goes on before the text box style, so the box is built by metalLook's
    // createSliderTextBox.
    d.setLookAndFeel (&metalLook);
    d.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    d.setTextBoxStyle (isSection ? juce::Slider::TextBoxBelow : juce::Slider::TextBoxAbove, false, dialTextBoxWidth,
                       dialTextBoxHeight);
    d.setColour (juce::Slider::textBoxTextColourId, isSection ? sectionValueText : gainValueText);
    d.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    d.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    d.setName (panel::dialNames[(size_t) index]);
}

void PanelControls::attachSectionDial (juce::AudioProcessorValueTreeState& tree, SectionId id,
                                       const juce::Image& knobImage, std::function<void()> onAmountChange,
                                       std::function<void()> onEnableChange)
{
    const auto& row = sectionInfo (id);
    const int index = panel::dialIndexOf (id);
    // Sections follow the two gain dials, so the first section in the table has dial index 2.
    auto& d = dial (index);
    styleDial (d, index, true, knobImage);

    auto* enable = tree.getParameter (row.enabledId);
    jassert (enable != nullptr);
    // A missing parameter stops a debug build at the assertion above; a release build carries on
    // with a dial that has no switch.
    if (enable != nullptr)
        d.setEnableParameter (*enable);
    d.setTooltip (sectionDialTooltip);

    if (auto* amount = tree.getParameter (row.amountId))
        dialAttachments[(size_t) index] = std::make_unique<juce::SliderParameterAttachment> (*amount, d, nullptr);

    // After the attachment, which installs the parameter's own text conversions.
    d.textFromValueFunction = percentText;
    d.valueFromTextFunction = valueFromPercentText;
    d.showCurrentState();
    if (enable != nullptr)
    {
        // Set only now, so the attachment's first update of the slider does not trigger this call.
        d.onValueChange = std::move (onAmountChange);
        // The new value is ignored; the call only signals a change. onEnableChange must not be
        // empty, since it is called unchecked.
        enableAttachments[indexOf (id)] = std::make_unique<juce::ParameterAttachment> (
            *enable, [onEnableChange = std::move (onEnableChange)] (float) { onEnableChange(); }, nullptr);
    }
    // The box still holds text made by the parameter's own conversion; this rewrites it as a
    // percentage.
    d.updateText();
}

void PanelControls::attachGainDials (juce::AudioProcessorValueTreeState& tree, const juce::Image& knobImage)
{
    const std::pair<int, const char*> gains[] { { panel::inputDial, parameterIds::input },
                                                { panel::outputDial, parameterIds::output } };
    for (const auto& [index, id] : gains)
    {
        auto& d = dial (index);
        styleDial (d, index, false, knobImage);
        if (auto* gain = tree.getParameter (id))
            dialAttachments[(size_t) index] = std::make_unique<juce::SliderParameterAttachment> (*gain, d, nullptr);
        d.showCurrentState();
        // Only the display conversion is replaced, so typed text is still read by the parameter's
        // own conversion. A gain of -24 shows as "-24.0 dB".
        d.textFromValueFunction = decibelText;
        d.updateText();
    }
}

void PanelControls::styleFader (int index)
{
    auto& f = faders[(size_t) index];
    f.setLookAndFeel (&metalLook);
    f.setSliderStyle (juce::Slider::LinearVertical);
    f.setTextBoxStyle (juce::Slider::TextBoxBelow, false, faderTextBoxWidth, faderTextBoxHeight);
    f.setColour (juce::Slider::textBoxTextColourId, faderValueText);
    f.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    f.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    f.setColour (juce::Slider::trackColourId, faderTrack);
    f.setName (faderNames[(size_t) index]);
    f.setTooltip (faderTooltips[(size_t) index]);
}

void PanelControls::attachLimiterControls (juce::AudioProcessorValueTreeState& tree, const juce::Image& faderCapImage)
{
    metalLook.setFaderCapImage (faderCapImage);

    limiter.setButtonText ("Limiter");
    limiter.setTooltip ("Enable or bypass the Brisvane limiter");
    if (auto* parameter = tree.getParameter (parameterIds::limiterEnabled))
        limiterAttachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, limiter, nullptr);
    limiter.showCurrentState();
    // Hands over the switch's starting level, so the faders do not begin at the look's default of
    // 0. FullPanel::advanceLimiterControls passes on later changes.
    metalLook.setFaderLampLevel (limiter.getLampLevel());

    for (int index = 0; index < (int) faders.size(); ++index)
    {
        styleFader (index);
        // If the parameter is missing, the fader is still styled but stays unattached.
        if (auto* parameter = tree.getParameter (faderIds[(size_t) index]))
            faderAttachments[(size_t) index] =
                std::make_unique<juce::SliderParameterAttachment> (*parameter, faders[(size_t) index], nullptr);
        faders[(size_t) index].showCurrentState();
    }
}
