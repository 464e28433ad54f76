/*
 * Hosts a built VST3 through JUCE's plug-in host but calls the audio processor interface directly
 * for each block, so that a test decides the bus buffers and the parameter queue. Parameters and
 * state go through the JUCE instance, and audio goes through the processor interface taken from
 * the same component. Preparing sets the channel count and largest block that later process calls
 * rely on. Each process call is measured for allocations and locks, and the results add up both in
 * the session and in the suite's tally.
 */
#include "tests/conformance/Vst3Session.h"

#include "tests/conformance/AudioThreadTally.h"
#include "tests/host/BuiltBundles.h"
#include "tests/host/HostedPlugin.h"
#include "tests/support/AudioThreadCounters.h"

#include <gtest/gtest.h>

using namespace Steinberg;

namespace
{
// JUCE calls the visitor back during getExtensions only if the instance is a VST3, so for other
// formats the result stays null. The pointer is borrowed from the plug-in and must not outlive it.
Vst::IComponent* vst3ComponentOf (juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions (visitor);
    return visitor.component;
}

// One channel means mono and any other number means stereo, with the same set on input and output.
juce::AudioProcessor::BusesLayout layoutOf (int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return layout;
}

// The framework's host keeps the saved blocks of the plug-in's two halves as Base64 text in an
// XML wrapper; the component's block is the plug-in's own state.
constexpr const char* componentElement = "IComponent";
}   // namespace

Vst3Session::Vst3Session (const std::string& target, double sampleRate, int maxBlock, int channels)
    : plugin (HostedPlugin::load (BuiltBundles::of (target).vst3, sampleRate, maxBlock))
{
    if (plugin == nullptr)
        throw std::runtime_error ("cannot load " + target);

    component = vst3ComponentOf (*plugin);
    // A successful queryInterface adds a reference, which the destructor gives back.
    if (component == nullptr || component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor) != kResultOk)
        throw std::runtime_error (target + " has no VST3 audio processor");

    for (auto* parameter : plugin->getParameters())
    {
        // The bypass is left out of the list, so tests that go through the product's parameters do
        // not switch it; its ID has its own accessor.
        if (parameter == plugin->getBypassParameter())
            continue;
        // JUCE gives the VST3 ID as decimal text. It is read as a 64-bit integer because a ParamID
        // is unsigned 32-bit and may exceed the range of int.
        const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        processorParameters.push_back ({ (Vst::ParamID) hosted->getParameterID().getLargeIntValue(),
                                         parameter->getName (64).toStdString(), (double) parameter->getDefaultValue(),
                                         parameter->isDiscrete() && parameter->getNumSteps() == 2 });
    }

    prepare (sampleRate, maxBlock, channels);
}

Vst3Session::~Vst3Session()
{
    // The reference must go while the plug-in is still loaded, because release runs code in its
    // library. The plugin member is destroyed only after this body.
    if (processor != nullptr)
        processor->release();
    plugin->releaseResources();
}

void Vst3Session::prepare (double sampleRate, int maxBlock, int channels)
{
    // A bus layout can only change while the plug-in is not prepared, so resources are released
    // first. With an unchanged channel count this is skipped, and only the rate and block size are
    // set anew.
    if (channels != numChannels)
    {
        plugin->releaseResources();
        if (! plugin->setBusesLayout (layoutOf (channels)))
            ADD_FAILURE() << "the plug-in refuses " << channels << " channels";
    }
    rate = sampleRate;
    numChannels = channels;
    // Kept for processBuses, which works out from it how many chunks a longer host block is split
    // into.
    preparedMaxBlock = maxBlock;
    plugin->prepareToPlay (sampleRate, maxBlock);
}

void Vst3Session::release()
{
    plugin->releaseResources();
}

int Vst3Session::reportedLatency() const
{
    // Asks the processor itself, so the answer does not depend on a value the JUCE instance may
    // have stored earlier.
    return (int) processor->getLatencySamples();
}

// The framework's host marks the parameter flagged as the bypass as its bypass parameter.
Vst::ParamID Vst3Session::bypassParameterId() const
{
    const auto* bypass = dynamic_cast<juce::HostedAudioProcessorParameter*> (plugin->getBypassParameter());
    if (bypass == nullptr)
        throw std::runtime_error ("the plug-in has no bypass parameter");
    return (Vst::ParamID) bypass->getParameterID().getLargeIntValue();
}

// Matches the whole name exactly and returns the first hit, or -1 if there is none.
int Vst3Session::parameterIndex (const std::string& name) const
{
    for (size_t i = 0; i < processorParameters.size(); ++i)
        if (processorParameters[i].name == name)
            return (int) i;
    return -1;
}

double Vst3Session::parameterValue (int index) const
{
    return plugin->getParameters()[index]->getValue();
}

std::vector<double> Vst3Session::parameterValues() const
{
    std::vector<double> values;
    for (size_t i = 0; i < processorParameters.size(); ++i)
        values.push_back (parameterValue ((int) i));
    return values;
}

// On the message thread the framework's host hands the value straight to the edit controller,
// which sets the plug-in's parameter: the path of a host's automation and of its generic editor.
void Vst3Session::setParameter (int index, double normalised)
{
    plugin->getParameters()[index]->setValue ((float) normalised);
}

// Saves the current state and loads it straight back, which sends the host through its loading
// path without a change of settings.
void Vst3Session::refreshHostView()
{
    restoreState (saveState());
}

juce::MemoryBlock Vst3Session::saveState() const
{
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    return state;
}

void Vst3Session::restoreState (const juce::MemoryBlock& state)
{
    plugin->setStateInformation (state.getData(), (int) state.getSize());
}

// Unpacks the host's saved state down to the component's own bytes. The block comes back empty if
// the data is not JUCE's binary XML or has no component element.
juce::MemoryBlock Vst3Session::componentState() const
{
    juce::MemoryBlock block;
    const auto saved = saveState();
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize()))
        if (const auto* element = xml->getChildByName (componentElement))
            block.fromBase64Encoding (element->getAllSubText());
    return block;
}

// The reverse of componentState: wraps raw component bytes in the form the host loads, with no
// element for the controller. Both directions must use MemoryBlock's Base64 functions, because
// JUCE's text format has a size prefix and is not standard Base64.
void Vst3Session::restoreComponentState (const void* data, size_t size)
{
    juce::XmlElement wrapper ("VST3PluginState");
    wrapper.createNewChildElement (componentElement)
        ->addTextElement (juce::MemoryBlock (data, size).toBase64Encoding());
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (wrapper, state);
    restoreState (state);
}

void Vst3Session::process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int start,
                           int numSamples, Vst::IParameterChanges* changes) noexcept
{
    // Two pointers are enough for mono and stereo, the only layouts layoutOf makes. Both buffers
    // need at least numChannels channels and start + numSamples samples. Offsets in the parameter
    // changes count from start, not from the beginning of the buffer.
    float* inputs[2] {};
    float* outputs[2] {};
    for (int ch = 0; ch < numChannels; ++ch)
    {
        // The VST3 bus struct takes non-const pointers for inputs too, hence the cast.
        inputs[ch] = const_cast<float*> (input.getReadPointer (ch, start));
        outputs[ch] = output.getWritePointer (ch, start);
    }
    processBuses (inputs, outputs, numChannels, numSamples, changes);
}

void Vst3Session::processWithoutChannels (int numSamples) noexcept
{
    // The bus has zero channels, yet its pointer array is a real address holding one null entry.
    float* none[1] {};
    processBuses (none, none, 0, numSamples, nullptr);
}

void Vst3Session::processBuses (float** inputs, float** outputs, int channels, int numSamples,
                                Vst::IParameterChanges* changes) noexcept
{
    Vst::AudioBusBuffers inBus {}, outBus {};
    inBus.numChannels = channels;
    inBus.channelBuffers32 = inputs;
    outBus.numChannels = channels;
    outBus.channelBuffers32 = outputs;

    // Whatever is not set below stays null, so the plug-in gets no events, no process context and
    // no list for output changes.
    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = changes;

    std::uint64_t allocations = 0, locks = 0;
    {
        // The counters live only around the process call, so the bookkeeping below is not
        // measured. Their results are copied out before the scope ends.
        AudioThreadCounters counters;
        processor->process (data);
        allocations = counters.allocations();
        locks = counters.locks();
    }

    const auto parameterChanges = changes != nullptr ? (std::uint64_t) changes->getParameterCount() : 0u;
    // Rounds up to whole chunks: with 256 prepared, 1024 samples count as 4 blocks and 1025 as 5.
    // Anything up to the prepared size, even zero samples, counts as one.
    const auto blocks = numSamples > preparedMaxBlock
        ? (std::uint64_t) ((numSamples + preparedMaxBlock - 1) / preparedMaxBlock)
        : 1u;
    audioThreadCounts.calls += 1;
    audioThreadCounts.blocks += blocks;
    audioThreadCounts.samples += (std::uint64_t) numSamples;
    audioThreadCounts.parameterChanges += parameterChanges;
    audioThreadCounts.allocations += allocations;
    audioThreadCounts.locks += locks;
    AudioThreadTally::suite().record ((std::uint64_t) numSamples, blocks, parameterChanges, allocations, locks);
}
