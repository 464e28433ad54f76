#include "editor/HexleyEditor.h"

#include "artwork/ArtworkGeometry.h"
#include "artwork/ImageRescale.h"
#include "editor/PanelFonts.h"
#include "editor/PanelGeometry.h"
#include "processor/SectionRegistry.h"

namespace
{
struct PanelSizes
{
    int initialWidth, initialHeight, minWidth, minHeight, maxWidth, maxHeight;
    double aspect;
};

constexpr PanelSizes singleSectionSizes { 330, 440, 240, 320, 660, 880, 0.75 };
constexpr PanelSizes fullPanelSizes { 1200, 400, 820, 273, 1920, 640, 3.0 };

constexpr int timerHz = 60;
constexpr float maxTickSeconds = 0.05f;
constexpr double freshnessMs = 125.0;
constexpr int attackSection = 3;

// The single-section panel shows its column enlarged: centred, its top at 14 % of the height,
// filling at most 86 % of the width and 69 % of the height.
constexpr float columnTop = 195.0f, columnHeight = 364.0f;
constexpr float columnWidthShare = 0.86f, columnHeightShare = 0.69f, columnTopShare = 0.14f;

const juce::Colour sectionValueText { 0xFFF9E6C6 };
const juce::Colour gainValueText { 0xFF33271B };
const juce::Colour faderValueText { 0xFF342411 };
const juce::Colour faderTrack { 0xFF8E572A };

constexpr int dialTextBoxWidth = 62, dialTextBoxHeight = 19;
constexpr int faderTextBoxWidth = 48, faderTextBoxHeight = 17;

const char* const sectionDialTooltip = "Drag to adjust. Click or press Space to switch this section on or off.";
const std::array<const char*, 2> faderIds { "limiter_threshold", "limiter_release" };
const std::array<const char*, 2> faderNames { "Threshold", "Release" };
const std::array<const char*, 2> faderTooltips { "Threshold (dB)", "Release (original Brisvane control)" };

juce::String percentText (double value)
{
    return juce::String (juce::roundToInt (value * 100.0)) + " %";
}

juce::String decibelText (double value)
{
    return juce::String (value, 1) + " dB";
}
}

//==============================================================================
HexleyEditor::HexleyEditor (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree,
                            std::atomic<float>* limiterReduction, DisplayRecord* displayRecord, int variant)
    : juce::AudioProcessorEditor (processor),
      variantIndex (variant),
      reductionSource (limiterReduction),
      displaySource (displayRecord),
      clock (&juce::Time::getMillisecondCounterHiRes),
      lastTickTime (juce::Time::getMillisecondCounterHiRes())
{
    if (isFullPanel())
        buildFullPanel (tree);
    else
        buildSingleSectionPanel (tree, variantIndex);

    const auto& sizes = isFullPanel() ? fullPanelSizes : singleSectionSizes;
    setResizable (true, true);
    setResizeLimits (sizes.minWidth, sizes.minHeight, sizes.maxWidth, sizes.maxHeight);
    getConstrainer()->setFixedAspectRatio (sizes.aspect);
    setSize (sizes.initialWidth, sizes.initialHeight);
    startTimerHz (timerHz);
}

HexleyEditor::~HexleyEditor()
{
    // Stop the processor's measuring first: nothing will read it any more.
    if (displaySource != nullptr)
        displaySource->displayActive.store (false);
    stopTimer();
    for (auto& dial : dials)
        dial.setLookAndFeel (nullptr);
    for (auto& fader : faders)
        fader.setLookAndFeel (nullptr);
}

//==============================================================================
void HexleyEditor::buildSingleSectionPanel (juce::AudioProcessorValueTreeState& tree, int section)
{
    images.prepareSingleSection (section);
    setUpDial (tree, section + firstSectionDial);
}

void HexleyEditor::buildFullPanel (juce::AudioProcessorValueTreeState& tree)
{
    images.prepareFullPanel();
    metalLook.faderCapImage = images.faderCapImage;

    for (int index = 0; index < numDials; ++index)
        setUpDial (tree, index);

    setUpLimiterSwitch (tree);
    for (int index = 0; index < (int) faders.size(); ++index)
        setUpFader (tree, index);
}

void HexleyEditor::setUpDial (juce::AudioProcessorValueTreeState& tree, int index)
{
    auto& dial = dials[(size_t) index];
    const bool isSection = index >= firstSectionDial;
    const auto* row = isSection ? &sectionTable[(size_t) (index - firstSectionDial)] : nullptr;

    dial.knobImage = images.knobImage;
    dial.setLookAndFeel (&metalLook);
    dial.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    dial.setTextBoxStyle (isSection ? juce::Slider::TextBoxBelow : juce::Slider::TextBoxAbove, false,
                          dialTextBoxWidth, dialTextBoxHeight);
    dial.setColour (juce::Slider::textBoxTextColourId, isSection ? sectionValueText : gainValueText);
    dial.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    dial.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    dial.setName (panel::dialNames[(size_t) index]);

    if (isSection)
    {
        dial.enableParameter = tree.getParameter (row->enabledId);
        jassert (dial.enableParameter != nullptr);
        dial.setTooltip (sectionDialTooltip);
    }
    addAndMakeVisible (dial);

    const char* amountId = isSection ? row->amountId : (index == inputDial ? "in" : "out");
    if (auto* amount = tree.getParameter (amountId))
        dialAttachments[(size_t) index] = std::make_unique<juce::SliderParameterAttachment> (*amount, dial, nullptr);

    dial.displayPosition = (float) dial.valueToProportionOfLength (dial.getValue());

    // After the attachment, which installs the parameter's own text conversions.
    if (isSection)
    {
        dial.textFromValueFunction = percentText;
        dial.valueFromTextFunction = [] (const juce::String& text) { return text.getDoubleValue() / 100.0; };
        setUpSectionDialDisplay (index);
    }
    else
    {
        dial.textFromValueFunction = decibelText;
    }
    dial.updateText();
}

void HexleyEditor::setUpSectionDialDisplay (int index)
{
    auto& dial = dials[(size_t) index];
    const int section = index - firstSectionDial;

    dial.smoothedValue = (float) dial.getValue();
    if (dial.enableParameter == nullptr)
        return;

    dial.enableLevel = dial.enableParameter->getValue();
    dial.onValueChange = [this, section] { requestRepaint (sectionRects[(size_t) section]); };
    enableAttachments[(size_t) section] = std::make_unique<juce::ParameterAttachment> (
        *dial.enableParameter,
        [this, index, section] (float)
        {
            requestRepaint (dials[(size_t) index].getBounds());
            requestRepaint (sectionRects[(size_t) section]);
        },
        nullptr);
}

void HexleyEditor::setUpFader (juce::AudioProcessorValueTreeState& tree, int index)
{
    auto& fader = faders[(size_t) index];
    fader.setLookAndFeel (&metalLook);
    fader.setSliderStyle (juce::Slider::LinearVertical);
    fader.setTextBoxStyle (juce::Slider::TextBoxBelow, false, faderTextBoxWidth, faderTextBoxHeight);
    fader.setColour (juce::Slider::textBoxTextColourId, faderValueText);
    fader.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    fader.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    fader.setColour (juce::Slider::trackColourId, faderTrack);
    fader.setName (faderNames[(size_t) index]);
    fader.setTooltip (faderTooltips[(size_t) index]);
    addAndMakeVisible (fader);

    if (auto* parameter = tree.getParameter (faderIds[(size_t) index]))
        faderAttachments[(size_t) index] = std::make_unique<juce::SliderParameterAttachment> (*parameter, fader, nullptr);
    fader.smoothedValue = (float) fader.getValue();
}

void HexleyEditor::setUpLimiterSwitch (juce::AudioProcessorValueTreeState& tree)
{
    limiterSwitch.setButtonText ("Limiter");
    limiterSwitch.setTooltip ("Enable or bypass the Brisvane limiter");
    addAndMakeVisible (limiterSwitch);

    if (auto* parameter = tree.getParameter ("limiter_enabled"))
        limiterSwitchAttachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, limiterSwitch, nullptr);

    limiterSwitch.lampLevel = limiterSwitch.getToggleState() ? 1.0f : 0.0f;
    metalLook.faderLampLevel = limiterSwitch.lampLevel;
}

//==============================================================================
juce::Rectangle<int> HexleyEditor::mapFromDesign (int x, int y, int w, int h) const
{
    const float width = (float) getWidth(), height = (float) getHeight();

    if (isFullPanel())
    {
        const float sx = width / (float) designWidth, sy = height / (float) designHeight;
        return { juce::roundToInt ((float) x * sx), juce::roundToInt ((float) y * sy),
                 juce::roundToInt ((float) w * sx), juce::roundToInt ((float) h * sy) };
    }

    const auto column = sectionColumns[(size_t) variantIndex];
    const float s = std::min (columnWidthShare * width / (float) column.getWidth(),
                              columnHeightShare * height / columnHeight);
    const int centreOffset = column.getWidth() / 2 + column.getX();
    return { juce::roundToInt ((float) (x - centreOffset) * s + 0.5f * width),
             juce::roundToInt (((float) y - columnTop) * s + columnTopShare * height),
             juce::roundToInt ((float) w * s), juce::roundToInt ((float) h * s) };
}

juce::Rectangle<int> HexleyEditor::mapFromDesign (juce::Rectangle<int> r) const
{
    return mapFromDesign (r.getX(), r.getY(), r.getWidth(), r.getHeight());
}

//==============================================================================
void HexleyEditor::resized()
{
    if (isFullPanel())
        layOutFullPanel();
    else
        layOutSingleSectionPanel();
}

void HexleyEditor::placeKnobArea (Dial& dial, int index)
{
    dial.knobArea = (mapFromDesign (panel::knobAreas[(size_t) index]) - dial.getPosition()).toFloat();

    // The knob face is drawn 1.098 times the knob's width. Made once per size at twice that (for
    // high-density screens), so no paint shrinks it by more than half, which would alias.
    const int faceSize = std::min (images.knobImage.getWidth(), juce::roundToInt (2.0f * 1.098f * dial.knobArea.getWidth()));
    dial.knobImage = rescaleHighQuality (images.knobImage, faceSize, faceSize);
}

void HexleyEditor::styleValueText (Dial& dial, float fontHeight)
{
    if (auto* textBox = dial.textBox.getComponent())
    {
        textBox->getProperties().set ("hexley-percent", true);
        textBox->setFont (panelFont (fontHeight, true));
    }
}

void HexleyEditor::layOutSingleSectionPanel()
{
    const int section = variantIndex;
    const int index = section + firstSectionDial;
    auto& dial = dials[(size_t) index];
    const auto knob = panel::knobAreas[(size_t) index];
    const float width = (float) getWidth(), height = (float) getHeight();

    dial.setTextBoxStyle (juce::Slider::TextBoxBelow, false, juce::roundToInt (0.34f * width),
                          juce::roundToInt (0.047f * height));
    dial.setBounds (mapFromDesign (knob.getX() + knob.getWidth() / 2 - panel::sectionDialWidth / 2, knob.getY() - 5,
                                   panel::sectionDialWidth, panel::singleDialBottom - knob.getY()));
    placeKnobArea (dial, index);
    styleValueText (dial, 0.039f * height);
    sectionRects[(size_t) section] = mapFromDesign (sectionArtRects[(size_t) section]);
}

void HexleyEditor::layOutFullPanel()
{
    const float height = (float) getHeight();

    dials[inputDial].setBounds (mapFromDesign (panel::inputDialBounds));
    dials[outputDial].setBounds (mapFromDesign (panel::outputDialBounds));
    for (int section = 0; section < numSections; ++section)
        sectionDial (section).setBounds (mapFromDesign (panel::sectionDialCentres[(size_t) section] - panel::sectionDialWidth / 2,
                                                        panel::sectionDialTop, panel::sectionDialWidth,
                                                        panel::sectionDialHeight));

    for (int index = 0; index < numDials; ++index)
    {
        placeKnobArea (dials[(size_t) index], index);
        if (index >= firstSectionDial)
            styleValueText (dials[(size_t) index], 0.037f * height);
        else if (auto* textBox = dials[(size_t) index].textBox.getComponent())
            textBox->setFont (panelFont (0.037f * height, false));   // so "-24.0 dB" fits the smallest panel
    }

    for (int section = 0; section < numSections; ++section)
        sectionRects[(size_t) section] = mapFromDesign (sectionArtRects[(size_t) section]);

    limiterSwitch.setBounds (mapFromDesign (panel::limiterSwitchBounds));
    for (size_t f = 0; f < faders.size(); ++f)
        faders[f].setBounds (mapFromDesign (panel::faderBounds[f]));

    meterRect = mapFromDesign (panel::meterArea);
    limiterRect = mapFromDesign (panel::limiterArea);

    // Segments overlap their neighbours, so each is larger than its share of the column.
    const float mw = (float) meterRect.getWidth(), mh = (float) meterRect.getHeight();
    const int segmentWidth = std::max (1, juce::roundToInt (std::max (mw - 2.0f * 0.21f * mw, 0.0f) * 1.2f));
    const int segmentHeight = std::max (1, juce::roundToInt (std::max (mh - 2.0f * 0.07f * mh, 0.0f)
                                                             / (float) panel::meterSegments * 1.9f));
    images.rescaleForFullPanel (getWidth(), getHeight(), segmentWidth, segmentHeight);
}

//==============================================================================
void HexleyEditor::setClock (std::function<double()> newClock)
{
    clock = std::move (newClock);
    lastTickTime = clock();
}

void HexleyEditor::timerCallback()
{
    tick (clock(), isShowing());
}

void HexleyEditor::requestRepaint (juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;
    if (onRepaintRequest)
        onRepaintRequest (area);
    repaint (area);
}

void HexleyEditor::tick (double now, bool showing)
{
    const float dt = juce::jlimit (0.0f, maxTickSeconds, (float) ((now - lastTickTime) / 1000.0));
    lastTickTime = now;

    if (displaySource != nullptr)
        displaySource->displayActive.store (showing);
    if (! showing)
        return;

    auto inputs = readDisplayRecord (now);
    inputs.dt = dt;
    advanceAnimation (inputs);
}

HexleyEditor::TickInputs HexleyEditor::readDisplayRecord (double now)
{
    TickInputs inputs;
    inputs.now = now;
    if (isFullPanel() && reductionSource != nullptr)
        inputs.limiterReduction = reductionSource->load (std::memory_order_relaxed);
    if (displaySource == nullptr)
        return inputs;

    auto& record = *displaySource;
    const auto count = record.updateCount.load (std::memory_order_acquire);
    if (count != lastUpdateCount)
    {
        lastUpdateCount = count;
        lastUpdateTime = now;
        inputs.newData = true;

        const float phase = record.beatPhase.load (std::memory_order_relaxed);
        if (phase >= 0.0f)
        {
            animation.pulsePhase = phase;
            inputs.beatLocked = true;
        }
        if (isFullPanel() || variantIndex == attackSection)
            copyHistory();
    }

    if (now - lastUpdateTime < freshnessMs)
    {
        inputs.inputLevel = record.inputLevel.load (std::memory_order_relaxed);
        inputs.highBandLevel = record.highBandLevel.load (std::memory_order_relaxed);
        inputs.lowBandLevel = record.lowBandLevel.load (std::memory_order_relaxed);
        inputs.midBandLevel = record.midBandLevel.load (std::memory_order_relaxed);
    }
    inputs.tempoBpm = record.tempoBpm.load (std::memory_order_relaxed);
    if (isFullPanel())
        inputs.inputOver = record.inputOver.exchange (false);
    return inputs;
}

void HexleyEditor::copyHistory()
{
    // The newest samples, oldest first and right-aligned; zeros before them.
    constexpr auto size = DisplayRecord::historySize;
    const auto written = displaySource->historyCount.load (std::memory_order_relaxed);
    const auto available = std::min<std::uint32_t> (written, (std::uint32_t) size);

    for (std::uint32_t i = 0; i < size; ++i)
        historyCopy[i] = i < size - available ? 0.0f
                                              : displaySource->history[(i + written) % size].load (std::memory_order_relaxed);
}
