# Corrected copies of framework files: each correction is a text replacement that stops the
# configuration if its text is gone, so a different JUCE is checked by hand rather than patched
# blindly. The copies are compiled in place of the originals; nothing under /usr/share changes.
include_guard(GLOBAL)

set(TOVREL_PATCHED_JUCE_DIR "${CMAKE_BINARY_DIR}/patched-juce")
# Where the framework's module sources are, which the copies are made from.
get_target_property(TOVREL_JUCE_MODULES_DIR juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)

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

# Writes a corrected copy only where its text changed: a configure run then leaves the copy's time,
# and every object compiled from it, as they were.
function(tovrel_write_corrected_copy path text)
    file(WRITE "${path}.new" "${text}")
    file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
    file(REMOVE "${path}.new")
endfunction()

# The framework files the copies are made from: a changed one must configure again.
function(tovrel_depend_on_framework_files)
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
endfunction()

