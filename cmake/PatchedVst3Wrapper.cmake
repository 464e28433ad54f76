# Debian's JUCE 7.0.5 VST3 wrapper has three faults a plug-in cannot work around from its own code,
# so the products' VST3 targets compile a corrected copy of the wrapper and of the header it uses:
# - it copies a channel mapping (which owns a std::vector) for every bus in every processed block,
#   so it allocates on the audio thread;
# - a host block larger than the prepared maximum is copied into scratch buffers sized for that
#   maximum, past their end;
# - a saved block whose trailer claims more private data than the block holds makes it read from
#   before the block's start.
# Each correction is a text replacement that stops the configuration if the text is gone, so a
# different JUCE is checked by hand rather than patched blindly.
set(TOVREL_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/patched-juce")

# Replaces the one occurrence of original; stops the configuration where it occurs never or more
# than once, so a correction never lands in the wrong place or in two.
function(tovrel_replace_once text_var original replacement file_name)
    string(FIND "${${text_var}}" "${original}" first)
    string(FIND "${${text_var}}" "${original}" last REVERSE)
    if(first EQUAL -1)
        message(FATAL_ERROR "${file_name} no longer contains '${original}': check whether this JUCE "
                            "still needs the correction")
    endif()
    if(NOT first EQUAL last)
        message(FATAL_ERROR "${file_name} contains '${original}' more than once: the correction needs a "
                            "longer anchor")
    endif()
    string(REPLACE "${original}" "${replacement}" text "${${text_var}}")
    set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# The framework files the copies are made from: a changed one must configure again.
function(tovrel_depend_on_framework_files)
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
endfunction()

function(tovrel_write_patched_vst3_common modules_dir)
    set(name "juce_audio_processors/format_types/juce_VST3Common.h")
    tovrel_depend_on_framework_files("${modules_dir}/${name}")
    file(READ "${modules_dir}/${name}" text)
    tovrel_replace_once(text "const auto mapping = map[busIndex];" "const auto& mapping = map[busIndex];" "${name}")
    file(WRITE "${TOVREL_PATCHED_JUCE_DIR}/${name}" "${text}")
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

    file(WRITE "${TOVREL_PATCHED_JUCE_DIR}/${name}" "${text}")
    # The rest of the wrapper's translation unit, unchanged, beside the corrected copy.
    file(COPY "${modules_dir}/${client}/juce_audio_plugin_client_VST3.cpp"
              "${modules_dir}/${client}/utility"
         DESTINATION "${TOVREL_PATCHED_JUCE_DIR}/${client}")
endfunction()

get_target_property(tovrel_juce_modules_dir juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
tovrel_write_patched_vst3_common("${tovrel_juce_modules_dir}")
tovrel_write_patched_vst3_wrapper("${tovrel_juce_modules_dir}")

# Gives a product's VST3 target the whole correction in one step: the corrected wrapper in place
# of the framework's, and the corrected header ahead of the modules.
function(tovrel_use_patched_vst3_wrapper target)
    set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES
        "${TOVREL_PATCHED_JUCE_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
    target_include_directories(${target} BEFORE PRIVATE "${TOVREL_PATCHED_JUCE_DIR}")
endfunction()
