/*
 * Checks the built Tape VST3 bundle from outside, both as raw module and as hosted plug-in. One
 * test opens the binary itself and compares the factory's vendor, class ids and class details with
 * fixed values. The others load the bundle through HostedPlugin to check its description and
 * parameters, the level of a processed sine, and a state carried from one instance to another. The
 * last goes below the hosting layer to the VST3 processor interface and counts allocations and
 * mutex locks per block, after first proving that the module's own are counted.
 */
#include "tests/host/BuiltBundles.h"
#include "tests/host/HostedPlugin.h"
#include "tests/support/AudioThreadCounters.h"

#include <gtest/gtest.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>

namespace
{
// Set during static initialisation, before any test runs, so BuiltBundles::of has to work that
// early.
const juce::String bundlePath { BuiltBundles::of ("TovrelTape").vst3 };

// Follows the VST3 bundle layout on 64-bit x86 Linux, where the binary has the bundle's own name:
// X.vst3 holds Contents/x86_64-linux/X.so. Renaming only one of the two breaks the lookup.
juce::String moduleBinaryPath()
{
    const juce::File bundle (bundlePath);
    return bundle.getChildFile ("Contents/x86_64-linux")
        .getChildFile (bundle.getFileNameWithoutExtension() + ".so")
        .getFullPathName();
}

// The four 32-bit words of a VST3 class id as the factory stores them: each word big-endian.
std::array<uint8_t, 16> classId (uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    std::array<uint8_t, 16> id {};
    const uint32_t words[] = { a, b, c, d };
    // The shift runs 24, 16, 8, 0, so the highest byte comes first whatever the machine's byte
    // order: 0xABCDEF01 is stored as AB CD EF 01.
    for (size_t w = 0; w < 4; ++w)
        for (size_t k = 0; k < 4; ++k)
            id[w * 4 + k] = (uint8_t) (words[w] >> (24 - 8 * k));
    return id;
}

// Packs four characters into a word, the first in the highest byte: "Tvrl" gives 0x5476726C. The
// array of five counts the terminator, so a literal of another length does not compile. The casts
// to uint8_t keep a negative char from spreading its sign into the upper bits.
constexpr uint32_t code (const char (&c)[5])
{
    return (uint32_t (uint8_t (c[0])) << 24) | (uint32_t (uint8_t (c[1])) << 16) | (uint32_t (uint8_t (c[2])) << 8)
        | uint32_t (uint8_t (c[3]));
}

// The component and controller ids differ only in their second word. Hosts find a plug-in by its
// class id, so a changed id would cut saved projects off from it.
const auto tapeComponentId = classId (0xABCDEF01, 0x9182FAEB, code ("Tvrl"), code ("TBtp"));
const auto tapeControllerId = classId (0xABCDEF01, 0x1234ABCD, code ("Tvrl"), code ("TBtp"));

// Opens the module's binary directly to read the factory the way a host's scanner does.
struct OpenedModule
{
    // RTLD_NOW resolves the module's functions at load, so an undefined symbol fails here and not
    // in the middle of a test. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
    OpenedModule() : handle (dlopen (moduleBinaryPath().toRawUTF8(), RTLD_NOW | RTLD_LOCAL))
    {
        // The other members keep their defaults, so the destructor then has nothing to undo.
        if (handle == nullptr)
            return;
        // ModuleEntry has to run before the factory is asked for, and on Linux it takes the dlopen
        // handle.
        if (auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry")))
            entered = entry (handle);
        if (auto get = reinterpret_cast<Steinberg::IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory")))
            factory = get();
    }
    // Undoes the constructor in reverse. The factory's code lives in the module, so it is released
    // before ModuleExit and dlclose; ModuleExit is called only if ModuleEntry succeeded.
    ~OpenedModule()
    {
        if (factory != nullptr)
            factory->release();
        if (entered)
        {
            if (auto exitModule = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
                exitModule();
        }
        if (handle != nullptr)
            dlclose (handle);
    }

    void* handle = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* factory = nullptr;
};

// Returns the component behind a hosted plug-in, or null if it is not a VST3. No reference is
// added, so the pointer is good only while the plug-in lives and the caller must not release it.
Steinberg::Vst::IComponent* vst3ComponentOf (juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr());
        }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions (visitor);
    return visitor.component;
}

// Sums in double so that many small squares don't lose precision; n must be above zero.
float rms (const float* samples, int n)
{
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += (double) samples[i] * samples[i];
    return (float) std::sqrt (sum / n);
}
}   // namespace

TEST (TapeBundle, FactoryShowsTheProductsIdentity)
{
    OpenedModule module;
    ASSERT_NE (module.handle, nullptr) << dlerror();
    ASSERT_TRUE (module.entered);
    ASSERT_NE (module.factory, nullptr);

    Steinberg::PFactoryInfo info {};
    ASSERT_EQ (module.factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "Tovrel");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, 16);

    Steinberg::IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (module.factory->queryInterface (Steinberg::IPluginFactory2::iid, (void**) &factory2),
               Steinberg::kResultOk);
    // Entry i is compared with classes[i] below, so the order is checked too: component first,
    // controller second.
    ASSERT_EQ (factory2->countClasses(), 2);

    struct Expected
    {
        const char* category;
        std::array<uint8_t, 16> cid;
    };
    const Expected classes[] = {
        { "Audio Module Class", tapeComponentId },
        { "Component Controller Class", tapeControllerId },
    };
    for (int i = 0; i < 2; ++i)
    {
        Steinberg::PClassInfo2 classInfo {};
        ASSERT_EQ (factory2->getClassInfo2 (i, &classInfo), Steinberg::kResultOk);
        SCOPED_TRACE (classInfo.category);
        EXPECT_STREQ (classInfo.category, classes[i].category);
        // The id is 16 raw bytes that may include zeros, so it is compared as memory and not as a
        // string.
        EXPECT_EQ (std::memcmp (classInfo.cid, classes[i].cid.data(), 16), 0);
        EXPECT_STREQ (classInfo.name, "Tovrel Brannoch Tape");
        EXPECT_STREQ (classInfo.vendor, "Tovrel");
        EXPECT_STREQ (classInfo.version, "1.1");
        EXPECT_STREQ (classInfo.sdkVersion, "VST 3.8.0");
        EXPECT_STREQ (classInfo.subCategories, "Fx");
        EXPECT_EQ (classInfo.cardinality, Steinberg::PClassInfo::kManyInstances);
        if (i == 0)
        {
            EXPECT_EQ (classInfo.classFlags, 0u);
        }
    }
    // queryInterface added a reference, which must go while the module is still loaded; the module
    // closes when the test's scope ends.
    factory2->release();
}

TEST (TapeBundle, HostSeesNameVendorCategoryAndParameters)
{
    const auto types = HostedPlugin::describe (bundlePath);
    // The factory holds two classes, but a host lists one plug-in: the controller is no entry of
    // its own.
    ASSERT_EQ (types.size(), 1);
    EXPECT_EQ (types[0]->name, "Tovrel Brannoch Tape");
    EXPECT_EQ (types[0]->manufacturerName, "Tovrel");
    EXPECT_EQ (types[0]->category, "Fx");
    EXPECT_EQ (types[0]->version, "1.1");
    EXPECT_FALSE (types[0]->isInstrument);

    auto plugin = HostedPlugin::load (bundlePath, 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Tovrel Brannoch Tape");

    const auto& parameters = plugin->getParameters();
    ASSERT_EQ (parameters.size(), 3) << "heat, tape_enabled and the host-side bypass";
    EXPECT_EQ (parameters[0]->getName (64), "Tape");
    EXPECT_FLOAT_EQ (parameters[0]->getDefaultValue(), 0.0f);
    EXPECT_EQ (parameters[0]->getText (0.0f, 64), "0.000");
    EXPECT_EQ (parameters[1]->getName (64), "Tape Enabled");
    EXPECT_FLOAT_EQ (parameters[1]->getDefaultValue(), 1.0f);
    // The bypass comes after the product's own parameters, so the other tests can use index 0 for
    // heat and 1 for the switch.
    EXPECT_EQ (parameters[2], plugin->getBypassParameter());
}

TEST (TapeBundle, ProcessesABlock)
{
    // At 48 kHz this is 10 ms, ten cycles of the 1 kHz sine. Each half holds five whole cycles, so
    // its RMS does not depend on phase and a short delay leaves it unchanged.
    constexpr int blockSize = 480;
    auto plugin = HostedPlugin::load (bundlePath, 48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i,
                              0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * (float) i / 48000.0f));
    // Measured before processing, which overwrites the buffer in place. Only the second half
    // counts, since the delay leaves a gap at the start of the output.
    const float inputRms = rms (buffer.getReadPointer (0, blockSize / 2), blockSize / 2);

    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    plugin->releaseResources();

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    // At heat 0 the product only delays; the settled half keeps the input's level.
    EXPECT_NEAR (rms (buffer.getReadPointer (0, blockSize / 2), blockSize / 2), inputRms, 0.05f * inputRms);
}

TEST (TapeBundle, StateRoundTripsThroughTheVst3Interfaces)
{
    auto first = HostedPlugin::load (bundlePath, 48000.0, 512);
    ASSERT_NE (first, nullptr);
    // Both values differ from the defaults of 0 and 1, so a second instance that ignored the state
    // would fail.
    first->getParameters()[0]->setValueNotifyingHost (0.37f);
    first->getParameters()[1]->setValueNotifyingHost (0.0f);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto second = HostedPlugin::load (bundlePath, 48000.0, 512);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (second->getParameters()[0]->getValue(), 0.37f, 1e-6);
    EXPECT_EQ (second->getParameters()[1]->getValue(), 0.0f);
}

TEST (TapeBundle, ProcessAllocatesNothingThroughTheVst3Interface)
{
    constexpr int blockSize = 256;
    auto plugin = HostedPlugin::load (bundlePath, 48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    // At heat 0 the product only delays, so a raised amount makes the counted blocks do the real
    // work.
    plugin->getParameters()[0]->setValueNotifyingHost (0.6f);
    plugin->prepareToPlay (48000.0, blockSize);

    auto* component = vst3ComponentOf (*plugin);
    ASSERT_NE (component, nullptr);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor),
               Steinberg::kResultOk);

    // The loaded module must resolve operator new to our counting one, or a count of 0 means nothing:
    // creating a component inside the module allocates.
    {
        // Opened in a scope of its own so that it is closed again before the blocks are counted.
        OpenedModule module;
        ASSERT_NE (module.factory, nullptr);
        Steinberg::FUnknown* created = nullptr;
        // Starts after the module is open, leaving only createInstance in the counted span.
        AudioThreadCounters counters;
        ASSERT_EQ (module.factory->createInstance (reinterpret_cast<Steinberg::FIDString> (tapeComponentId.data()),
                                                   Steinberg::Vst::IComponent::iid,
                                                   reinterpret_cast<void**> (&created)),
                   Steinberg::kResultOk);
        EXPECT_GT (counters.allocations(), 0u) << "the module's allocations are counted";
        EXPECT_GT (counters.locks(), 0u) << "the module's mutex locks are counted";
        created->release();
    }

    // Input and output are separate, so the input stays at 0.3 and -0.3 and the same data can be
    // processed again for each block.
    juce::AudioBuffer<float> input (2, blockSize), output (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
        input.setSample (0, i, 0.3f), input.setSample (1, i, -0.3f);
    float* inputs[] = { input.getWritePointer (0), input.getWritePointer (1) };
    float* outputs[] = { output.getWritePointer (0), output.getWritePointer (1) };

    Steinberg::Vst::AudioBusBuffers inBus {}, outBus {};
    inBus.numChannels = 2;
    inBus.channelBuffers32 = inputs;
    outBus.numChannels = 2;
    outBus.channelBuffers32 = outputs;

    // What is not set below stays empty: the block carries no parameter changes, events or
    // transport context.
    Steinberg::Vst::ProcessData data {};
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numSamples = blockSize;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;

    ASSERT_EQ (processor->process (data), Steinberg::kResultOk);   // first block may set things up
    {
        constexpr size_t blocks = 20;
        AudioThreadCounters counters;
        // The loop holds no assertions, so nothing but process() runs in the counted span. With 20
        // blocks exactly 20 locks are expected; one more per block would make 40.
        for (size_t block = 0; block < blocks; ++block)
            processor->process (data);
        EXPECT_EQ (counters.allocations(), 0u);
        // The framework's wrapper takes the processor's callback lock once per block (uncontended
        // unless the host suspends processing); anything beyond that would be ours.
        EXPECT_EQ (counters.locks(), blocks);
    }

    // Gives back the reference from queryInterface while the plug-in that owns the processor is
    // still alive.
    processor->release();
    plugin->releaseResources();
}
