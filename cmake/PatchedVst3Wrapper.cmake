# Debian's JUCE 7.0.5 VST3 wrapper has faults a plug-in cannot work around from its own code,
# so the products' VST3 targets compile a corrected copy of the wrapper and of the header it uses:
# - it copies a channel mapping (which owns a std::vector) for every bus in every processed block,
#   so it allocates on the audio thread;
# - a host block larger than the prepared maximum is copied into scratch buffers sized for that
#   maximum, past their end;
# - a saved block whose trailer claims more private data than the block holds makes it read from
#   before the block's start;
# - it applies the host's bypass switch from the block's first sample, not from the sample the
#   host's parameter queue names; the block is now processed in two pieces, the samples before
#   the switch in the old mode;
# - it calls the host back from inside the host's own calls (restartComponent from inside
#   setComponentState, and whatever the processor asks for while the host sets state, activates
#   or sets up processing), which freezes a host that holds its own locks there; such calls now
#   wait and reach the host from its own thread once its call has returned
#   (plugins/vst3/HostCallbacks.h).
include("${CMAKE_CURRENT_LIST_DIR}/FrameworkCorrections.cmake")

function(tovrel_write_patched_vst3_common modules_dir)
    set(name "juce_audio_processors/format_types/juce_VST3Common.h")
    tovrel_depend_on_framework_files("${modules_dir}/${name}")
    file(READ "${modules_dir}/${name}" text)
    tovrel_replace_once(text "const auto mapping = map[busIndex];" "const auto& mapping = map[busIndex];" "${name}")
    file(WRITE "${TOVREL_PATCHED_JUCE_DIR}/${name}" "${text}")
endfunction()

# Marks the start of a host call's body: the calls made from inside it are then known as such.
function(tovrel_mark_host_call text_var signature file_name)
    tovrel_replace_once(${text_var} "${signature}\n    {\n"
                        "${signature}\n    {\n        const HostCallScope hostCall;\n" "${file_name}")
    set(${text_var} "${${text_var}}" PARENT_SCOPE)
endfunction()

# No call back into the host from inside one of its calls: restart requests wait in
# DeferredRestarts, and edits that arise inside a host call reach the host as a restart.
function(tovrel_defer_host_callbacks text_var file_name)
    set(text "${${text_var}}")

    # The deferral's classes, once the wrapper has everything they use.
    set(host_thread_check [=[
static void assertHostMessageThread()
{
   #if JUCE_LINUX || JUCE_BSD
    EventHandler::assertHostMessageThread();
   #else
    JUCE_ASSERT_MESSAGE_THREAD
   #endif
}
]=])
    tovrel_replace_once(text "${host_thread_check}"
                        "${host_thread_check}\n#include \"${PROJECT_SOURCE_DIR}/plugins/vst3/HostCallbacks.h\"\n" "${file_name}")

    # The controller: its host thread, its deferred restarts and their delivery.
    tovrel_replace_once(text [=[
        if (hostContext != context)
            hostContext = context;
]=] [=[
        if (hostContext != context)
            hostContext = context;

        deferredRestarts.setHostThread();
]=] "${file_name}")

    tovrel_replace_once(text [=[
    tresult PLUGIN_API terminate() override
    {
        if (auto* pluginInstance = getPluginInstance())
            pluginInstance->removeListener (this);
]=] [=[
    tresult PLUGIN_API terminate() override
    {
        deferredRestarts.cancel();

        if (auto* pluginInstance = getPluginInstance())
            pluginInstance->removeListener (this);
]=] "${file_name}")

    tovrel_replace_once(text [=[
    ComponentRestarter componentRestarter { *this };
]=] [=[
    ComponentRestarter componentRestarter { *this };
    DeferredRestarts deferredRestarts { [this] (int32 flags) { deliverRestart (flags); },
                                        [this] { return std::vector<FUnknown*> { componentHandler, hostContext.get() }; } };
]=] "${file_name}")

    tovrel_replace_once(text [=[
    void restartComponentOnMessageThread (int32 flags) override
    {
        if ((flags & pluginShouldBeMarkedDirtyFlag) != 0)
]=] [=[
    void restartComponentOnMessageThread (int32 flags) override
    {
        deferredRestarts.request (flags);
    }

    // From the host's thread, outside its calls into the plug-in.
    void deliverRestart (int32 flags)
    {
        if ((flags & pluginShouldBeMarkedDirtyFlag) != 0)
]=] "${file_name}")

    # The controller has taken every value from the processor, so it answers that it has: a host
    # that reads the values again only on success (and a restart it may never get without a run
    # loop) then shows them.
    tovrel_replace_once(text [=[
        if (auto* handler = getComponentHandler())
            handler->restartComponent (Vst::kParamValuesChanged);

        return Vst::EditController::setComponentState (stream);
]=] [=[
        deferredRestarts.request (Vst::kParamValuesChanged);

        return kResultOk;
]=] "${file_name}")

    tovrel_replace_once(text [=[
    tresult PLUGIN_API setComponentState (IBStream* stream) override
    {
]=] [=[
    tresult PLUGIN_API setParamNormalized (Vst::ParamID tag, Vst::ParamValue value) override
    {
        const HostCallScope hostCall;
        return EditController::setParamNormalized (tag, value);
    }

    tresult PLUGIN_API setComponentState (IBStream* stream) override
    {
        const HostCallScope hostCall;
]=] "${file_name}")

    # Gestures and edits that arise inside a host call: the controller takes the value and the
    # host hears of it through a deferred restart.
    tovrel_replace_once(text [=[
    void beginGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && MessageManager::getInstance()->isThisTheMessageThread())
            beginEdit (vstParamId);
    }

    void endGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && MessageManager::getInstance()->isThisTheMessageThread())
            endEdit (vstParamId);
    }
]=] [=[
    void beginGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && ! HostCallScope::isInside() && MessageManager::getInstance()->isThisTheMessageThread())
            beginEdit (vstParamId);
    }

    void endGesture (Vst::ParamID vstParamId)
    {
        if (! inSetState && ! HostCallScope::isInside() && MessageManager::getInstance()->isThisTheMessageThread())
            endEdit (vstParamId);
    }
]=] "${file_name}")

    tovrel_replace_once(text [=[
            EditController::setParamNormalized (vstParamId, newValue);
            performEdit (vstParamId, newValue);
]=] [=[
            EditController::setParamNormalized (vstParamId, newValue);

            if (HostCallScope::isInside())
                deferredRestarts.request (Vst::kParamValuesChanged);
            else
                performEdit (vstParamId, newValue);
]=] "${file_name}")

    # The component's calls that run the processor's preparation or state.
    tovrel_mark_host_call(text "    tresult PLUGIN_API initialize (FUnknown* hostContext) override" "${file_name}")
    tovrel_mark_host_call(text "    tresult PLUGIN_API setActive (TBool state) override" "${file_name}")
    tovrel_mark_host_call(text "    tresult PLUGIN_API setState (IBStream* state) override" "${file_name}")
    tovrel_mark_host_call(text "    tresult PLUGIN_API setupProcessing (Vst::ProcessSetup& newSetup) override" "${file_name}")
    tovrel_mark_host_call(text "    tresult PLUGIN_API setProcessing (TBool state) override" "${file_name}")
    tovrel_mark_host_call(text [=[
    tresult PLUGIN_API setBusArrangements (Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                           Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts) override]=]
                          "${file_name}")

    # An opened panel can move the framework's messages onto the host's thread, or the host can
    # offer its run loop: a chance for restarts still waiting.
    tovrel_replace_once(text [=[
        tresult PLUGIN_API attached (void* parent, FIDString type) override
        {
]=] [=[
        tresult PLUGIN_API attached (void* parent, FIDString type) override
        {
            const HostCallScope hostCall;
]=] "${file_name}")
    tovrel_replace_once(text [=[
            component->resizeHostWindow();
            attachedToParent();
]=] [=[
            component->resizeHostWindow();
            attachedToParent();
            owner->deferredRestarts.deliverWhenPossible();
]=] "${file_name}")

    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# The bypass switch at its sample: the parameter queue's offset is kept, and the wrapper hands the
# processor the samples before it in the mode they were in (processBlock or processBlockBypassed),
# the rest in the new mode. The processor starts its crossfade where the new mode starts.
function(tovrel_keep_bypass_switch_offsets text_var file_name)
    set(text "${${text_var}}")

    tovrel_replace_once(text [=[
        midiBuffer.clear();

        if (data.inputParameterChanges != nullptr)
            processParameterChanges (*data.inputParameterChanges);
]=] [=[
        midiBuffer.clear();
        samplesBeforeBypassSwitch = 0;

        if (data.inputParameterChanges != nullptr)
            processParameterChanges (*data.inputParameterChanges);
]=] "${file_name}")

    tovrel_replace_once(text [=[
                if (const auto change = getPointFromQueue (paramQueue, numPoints - 1))
                {
                    if (auto* param = comPluginInstance->getParamForVSTParamID (vstParamID))
]=] [=[
                if (const auto change = getPointFromQueue (paramQueue, numPoints - 1))
                {
                    if (vstParamID == comPluginInstance->getBypassParamID())
                        samplesBeforeBypassSwitch = offsetOfBypassSwitch (*paramQueue);

                    if (auto* param = comPluginInstance->getParamForVSTParamID (vstParamID))
]=] "${file_name}")

    tovrel_replace_once(text [=[
                // processBlockBypassed should only ever be called if the AudioProcessor doesn't
                // return a valid parameter from getBypassParameter
                if (pluginInstance->getBypassParameter() == nullptr && comPluginInstance->getBypassParameter()->getValue() >= 0.5f)
                    pluginInstance->processBlockBypassed (buffer, midiBuffer);
                else
                    pluginInstance->processBlock (buffer, midiBuffer);
]=] [=[
                processInBypassModes (buffer);
]=] "${file_name}")

    tovrel_replace_once(text [=[
    int32 preparedBlockSize = 0;
]=] [=[
    int32 preparedBlockSize = 0;

    // The mode the last processed sample was in, and how many samples of the host's block (what
    // is left of them, while its chunks are processed) still come before the bypass switch.
    bool processedBypassed = false;
    int32 samplesBeforeBypassSwitch = 0;

    // Where the block's last bypass switch falls: the first point of the queue's final run of
    // points in the final state.
    static int32 offsetOfBypassSwitch (Vst::IParamValueQueue& queue)
    {
        int32 offset = 0;
        Vst::ParamValue value = 0.0;
        auto index = queue.getPointCount() - 1;

        if (index < 0 || queue.getPoint (index, offset, value) != kResultTrue)
            return 0;

        const bool finalState = value >= 0.5;
        auto switchAt = offset;

        while (--index >= 0 && queue.getPoint (index, offset, value) == kResultTrue && (value >= 0.5) == finalState)
            switchAt = offset;

        return switchAt;
    }

    // processBlockBypassed only for the wrapper's own bypass parameter. Both pieces of a block
    // refer to the host's channels, so cutting allocates nothing; the products take no MIDI, so
    // both see the block's (empty) MIDI buffer.
    template <typename FloatType>
    void processInBypassModes (AudioBuffer<FloatType>& buffer)
    {
        const bool bypassed = pluginInstance->getBypassParameter() == nullptr
                              && comPluginInstance->getBypassParameter()->getValue() >= 0.5f;
        const int numSamples = buffer.getNumSamples();
        const int before = bypassed != processedBypassed ? jlimit (0, numSamples, (int) samplesBeforeBypassSwitch) : 0;

        if (before == 0)
        {
            processInMode (buffer, bypassed);
            processedBypassed = bypassed;
            return;
        }

        samplesBeforeBypassSwitch -= before;
        AudioBuffer<FloatType> oldMode (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0, before);
        processInMode (oldMode, processedBypassed);

        if (before < numSamples)
        {
            AudioBuffer<FloatType> newMode (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), before, numSamples - before);
            processInMode (newMode, bypassed);
            processedBypassed = bypassed;
        }
    }

    template <typename FloatType>
    void processInMode (AudioBuffer<FloatType>& buffer, bool bypassed)
    {
        if (bypassed)
            pluginInstance->processBlockBypassed (buffer, midiBuffer);
        else
            pluginInstance->processBlock (buffer, midiBuffer);
    }
]=] "${file_name}")

    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

function(tovrel_write_patched_vst3_wrapper modules_dir)
    set(client "juce_audio_plugin_client")
    set(name "${client}/VST3/juce_VST3_Wrapper.cpp")
    file(GLOB copied_utility "${modules_dir}/${client}/utility/*")
    tovrel_depend_on_framework_files("${modules_dir}/${name}" "${modules_dir}/${client}/juce_audio_plugin_client_VST3.cpp"
                                     ${copied_utility})
    file(READ "${modules_dir}/${name}" text)

    # The trailer's size is checked against the block before it is used.
    tovrel_replace_once(text [=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]=] [=[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // A damaged trailer claiming more private data than the block holds: the block
                // is refused as a whole, so nothing is read from outside it.
                const auto trailerSize = jucePrivDataIdentifierSize + 2 * sizeof (uint64);
                if ((size_t) size < trailerSize || privateDataSize > size - trailerSize)
                    return;

                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]=] "${name}")

    # Oversized host blocks are processed in chunks of the prepared size.
    tovrel_replace_once(text [=[
    template <typename FloatType>
    void processAudio (Vst::ProcessData& data)
    {
        ClientRemappedBuffer<FloatType> remappedBuffer { bufferMapper, data };
]=] [=[
    // A host handing over more samples than it set up would overrun the scratch buffers sized
    // for the prepared maximum, so such a block is processed in chunks of that size.
    template <typename FloatType>
    void processAudio (Vst::ProcessData& data)
    {
        if (data.numSamples <= preparedBlockSize)
        {
            processAudioBlock<FloatType> (data);
            return;
        }

        auto& views = getChunkViews (detail::Tag<FloatType>{});

        if (preparedBlockSize <= 0
            || ! views.inputs.fits (data.inputs, data.numInputs)
            || ! views.outputs.fits (data.outputs, data.numOutputs))
        {
            clearHostOutputs<FloatType> (data);
            return;
        }

        auto chunk = data;

        for (int32 start = 0; start < data.numSamples; start += preparedBlockSize)
        {
            chunk.numSamples = jmin (preparedBlockSize, data.numSamples - start);
            chunk.inputs  = views.inputs .offsetBy (data.inputs,  data.numInputs,  start);
            chunk.outputs = views.outputs.offsetBy (data.outputs, data.numOutputs, start);
            processAudioBlock<FloatType> (chunk);
        }
    }

    template <typename FloatType>
    static void clearHostOutputs (Vst::ProcessData& data)
    {
        for (int32 bus = 0; bus < data.numOutputs; ++bus)
            if (auto** channels = getAudioBusPointer (detail::Tag<FloatType>{}, data.outputs[bus]))
                for (int32 channel = 0; channel < data.outputs[bus].numChannels; ++channel)
                    if (channels[channel] != nullptr)
                        FloatVectorOperations::clear (channels[channel], (size_t) data.numSamples);
    }

    template <typename FloatType>
    void processAudioBlock (Vst::ProcessData& data)
    {
        ClientRemappedBuffer<FloatType> remappedBuffer { bufferMapper, data };
]=] "${name}")

    tovrel_replace_once(text [=[
        bufferMapper.prepare (bufferSize);
]=] [=[
        bufferMapper.prepare (bufferSize);
        preparedBlockSize = bufferSize;
]=] "${name}")

    # The chunks' bus views live in the component, so chunking allocates nothing.
    tovrel_replace_once(text [=[
    ClientBufferMapper bufferMapper;
]=] [=[
    ClientBufferMapper bufferMapper;
    int32 preparedBlockSize = 0;

    // The host's buses with every channel pointer moved to a chunk's start.
    template <typename FloatType>
    struct ChunkBuses
    {
        bool fits (const Vst::AudioBusBuffers* hostBuses, int32 count) const
        {
            if (count < 0 || (size_t) count > buses.size())
                return false;

            size_t total = 0;

            for (int32 bus = 0; bus < count; ++bus)
                total += (size_t) jmax (0, (int) hostBuses[bus].numChannels);

            return total <= channels.size();
        }

        Vst::AudioBusBuffers* offsetBy (Vst::AudioBusBuffers* hostBuses, int32 count, int32 start)
        {
            if (count == 0)
                return hostBuses;

            size_t next = 0;

            for (int32 bus = 0; bus < count; ++bus)
            {
                buses[(size_t) bus] = hostBuses[bus];
                auto** hostChannels = getAudioBusPointer (detail::Tag<FloatType>{}, hostBuses[bus]);

                if (hostChannels == nullptr)
                    continue;

                auto** chunkChannels = channels.data() + next;

                for (int32 channel = 0; channel < hostBuses[bus].numChannels; ++channel)
                    chunkChannels[channel] = hostChannels[channel] != nullptr ? hostChannels[channel] + start : nullptr;

                if constexpr (std::is_same_v<FloatType, float>)
                    buses[(size_t) bus].channelBuffers32 = chunkChannels;
                else
                    buses[(size_t) bus].channelBuffers64 = chunkChannels;

                next += (size_t) hostBuses[bus].numChannels;
            }

            return buses.data();
        }

        std::array<Vst::AudioBusBuffers, 16> buses {};
        std::array<FloatType*, 128> channels {};
    };

    template <typename FloatType>
    struct ChunkViews
    {
        ChunkBuses<FloatType> inputs, outputs;
    };

    ChunkViews<float> floatChunkViews;
    ChunkViews<double> doubleChunkViews;

    ChunkViews<float>&  getChunkViews (detail::Tag<float>)  { return floatChunkViews; }
    ChunkViews<double>& getChunkViews (detail::Tag<double>) { return doubleChunkViews; }
]=] "${name}")

    tovrel_defer_host_callbacks(text "${name}")
    tovrel_keep_bypass_switch_offsets(text "${name}")

    file(WRITE "${TOVREL_PATCHED_JUCE_DIR}/${name}" "${text}")
    # The rest of the wrapper's translation unit, unchanged, beside the corrected copy.
    file(COPY "${modules_dir}/${client}/juce_audio_plugin_client_VST3.cpp"
              "${modules_dir}/${client}/utility"
         DESTINATION "${TOVREL_PATCHED_JUCE_DIR}/${client}")
endfunction()

tovrel_write_patched_vst3_common("${TOVREL_JUCE_MODULES_DIR}")
tovrel_write_patched_vst3_wrapper("${TOVREL_JUCE_MODULES_DIR}")

# Gives a product's VST3 target the whole correction in one step: the corrected wrapper in place
# of the framework's, and the corrected header ahead of the modules.
function(tovrel_use_patched_vst3_wrapper target)
    set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES
        "${TOVREL_PATCHED_JUCE_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
    target_include_directories(${target} BEFORE PRIVATE "${TOVREL_PATCHED_JUCE_DIR}")
endfunction()
