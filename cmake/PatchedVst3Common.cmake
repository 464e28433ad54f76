# Debian's JUCE 7.0.5 VST3 wrapper copies a channel mapping (which owns a std::vector) for every
# bus in every processed block, so the wrapper allocates on the audio thread. We compile the
# wrapper against a copy of that header which binds a reference instead.
set(TOVREL_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/patched-juce")

function(tovrel_write_patched_vst3_common)
    get_target_property(module_path juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
    set(original "${module_path}/juce_audio_processors/format_types/juce_VST3Common.h")
    file(READ "${original}" text)
    set(faulty_line "const auto mapping = map[busIndex];")
    string(FIND "${text}" "${faulty_line}" position)
    if(position EQUAL -1)
        message(FATAL_ERROR "juce_VST3Common.h no longer contains '${faulty_line}': "
                            "check whether this JUCE still allocates in the VST3 wrapper")
    endif()
    string(REPLACE "${faulty_line}" "const auto& mapping = map[busIndex];" text "${text}")
    file(WRITE "${TOVREL_PATCHED_JUCE_DIR}/juce_audio_processors/format_types/juce_VST3Common.h" "${text}")
endfunction()

tovrel_write_patched_vst3_common()

# Puts the corrected header ahead of the modules for a wrapper target.
function(tovrel_use_patched_vst3_common target)
    target_include_directories(${target} BEFORE PRIVATE "${TOVREL_PATCHED_JUCE_DIR}")
endfunction()
