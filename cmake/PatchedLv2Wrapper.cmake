# Debian's JUCE 7.0.5 LV2 wrapper publishes the parameters as patch properties, whose values a host
# learns only from patch:Set messages on the plug-in's notify port, and it sends those only for
# changes it hears of while running. So the products' LV2 targets compile a corrected copy that:
# - announces every parameter's value once the plug-in is instantiated and again after every state
#   restore (session, preset, program), so hosts' controls and automation lanes never show stale
#   values or the wrong defaults;
# - leaves the maintainer's homepage and mail out of dsp.ttl where the product has none (empty
#   IRIs resolve to paths inside the bundle);
# - lists no preset for a product whose only program is the framework's "Default" (the products'
#   own preset bundles carry the factory presets).
include("${CMAKE_CURRENT_LIST_DIR}/FrameworkCorrections.cmake")

function(tovrel_write_patched_lv2_wrapper modules_dir)
    set(client "juce_audio_plugin_client")
    set(name "${client}/LV2/juce_LV2_Client.cpp")
    tovrel_depend_on_framework_files("${modules_dir}/${name}" "${modules_dir}/${client}/juce_audio_plugin_client_LV2.cpp")
    file(READ "${modules_dir}/${name}" text)

    tovrel_replace_once(text [=[
    struct Options
    {
        bool parameterValue, gestureBegin, gestureEnd;
    };
]=] [=[
    // Every parameter's value goes out with the next block, whether or not it changed: after
    // instantiation and after a state restore the host may hold any value.
    void announceAllValues()
    {
        for (size_t index = 0; index < indexToUridMap.size(); ++index)
            if (auto* param = legacyParameters.getParamForIndex ((int) index))
                stateCache.setValueAndBits (index, param->getValue(), newClientValue);
    }

    struct Options
    {
        bool parameterValue, gestureBegin, gestureEnd;
    };
]=] "${name}")

    tovrel_replace_once(text [=[
        processor->addListener (this);
        processor->setPlayHead (&playHead);
        prepare (sampleRate, (int) maxBlockSize);
]=] [=[
        processor->addListener (this);
        processor->setPlayHead (&playHead);
        prepare (sampleRate, (int) maxBlockSize);
        parameters.announceAllValues();
]=] "${name}")

    tovrel_replace_once(text [=[
            processor->setCurrentProgram (programIndex);
            return LV2_STATE_SUCCESS;
]=] [=[
            processor->setCurrentProgram (programIndex);
            parameters.announceAllValues();
            return LV2_STATE_SUCCESS;
]=] "${name}")

    tovrel_replace_once(text [=[
        processor->setStateInformation (block.getData(), (int) block.getSize());

        return LV2_STATE_SUCCESS;
]=] [=[
        processor->setStateInformation (block.getData(), (int) block.getSize());
        parameters.announceAllValues();

        return LV2_STATE_SUCCESS;
]=] "${name}")

    tovrel_replace_once(text [=[
              "\t\tfoaf:homepage <" JucePlugin_ManufacturerWebsite "> ;\n"
              "\t\tfoaf:mbox <" JucePlugin_ManufacturerEmail "> ;\n"
              "\t] ;\n"
]=] [=[
              << (String (JucePlugin_ManufacturerWebsite).isNotEmpty() ? "\t\tfoaf:homepage <" JucePlugin_ManufacturerWebsite "> ;\n" : "")
              << (String (JucePlugin_ManufacturerEmail).isNotEmpty() ? "\t\tfoaf:mbox <" JucePlugin_ManufacturerEmail "> ;\n" : "")
              << "\t] ;\n"
]=] "${name}")

    tovrel_replace_once(text [=[
        for (auto i = 0, end = proc.getNumPrograms(); i < end; ++i)
        {
            os << "<" << getPresetUri (i) << ">\n"
]=] [=[
        // A single program is the framework's "Default", which no host needs as a preset.
        for (auto i = 0, end = proc.getNumPrograms() > 1 ? proc.getNumPrograms() : 0; i < end; ++i)
        {
            os << "<" << getPresetUri (i) << ">\n"
]=] "${name}")

    file(WRITE "${TOVREL_PATCHED_JUCE_DIR}/${name}" "${text}")
    file(COPY "${modules_dir}/${client}/juce_audio_plugin_client_LV2.cpp" DESTINATION "${TOVREL_PATCHED_JUCE_DIR}/${client}")
endfunction()

tovrel_write_patched_lv2_wrapper("${TOVREL_JUCE_MODULES_DIR}")

# Gives a product's LV2 target the corrected wrapper in place of the framework's.
function(tovrel_use_patched_lv2_wrapper target)
    set_property(TARGET juce_audio_plugin_client_LV2 PROPERTY INTERFACE_SOURCES
        "${TOVREL_PATCHED_JUCE_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp")
endfunction()
