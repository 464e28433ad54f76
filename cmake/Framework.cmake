# The framework's modules, compiled once into one library that everything else links: the
# processor, the artwork, the editor, the products, the tools, the tests and the benchmarks.
# Which of our libraries a program links decides what of ours it carries; the framework's own
# objects are taken by the linker only where something refers to them.
add_library(tovrel_framework STATIC)

# A sanitizer build compiles the modules without the sanitizers, which a Release build of the same
# tree has already done with the same definitions: pointed at that build's library, it links it
# instead of compiling the modules a second and a third time.
set(TOVREL_PREBUILT_FRAMEWORK "" CACHE FILEPATH
    "The framework library of another build of this tree, linked instead of compiling the modules here")
if(TOVREL_PREBUILT_FRAMEWORK)
    if(NOT EXISTS "${TOVREL_PREBUILT_FRAMEWORK}")
        message(FATAL_ERROR "TOVREL_PREBUILT_FRAMEWORK names no file: ${TOVREL_PREBUILT_FRAMEWORK}")
    endif()
    # The modules' sources still reach this target through the modules' interfaces, which also give
    # it the include paths and definitions its users compile with; here they are not compiled.
    file(GLOB module_sources "${JUCE_MODULES_DIR}/*/*.cpp" "${JUCE_MODULES_DIR}/*/*.c")
    set_source_files_properties(${module_sources} PROPERTIES HEADER_FILE_ONLY ON)
    target_link_libraries(tovrel_framework INTERFACE "${TOVREL_PREBUILT_FRAMEWORK}")
endif()

target_link_libraries(tovrel_framework
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        tovrel_system_libs
        juce::juce_recommended_config_flags)

target_compile_definitions(tovrel_framework PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=0)

# Consumers compile against the same module headers and settings without compiling the modules
# a second time.
target_include_directories(tovrel_framework INTERFACE $<TARGET_PROPERTY:tovrel_framework,INCLUDE_DIRECTORIES>)
target_compile_definitions(tovrel_framework INTERFACE $<TARGET_PROPERTY:tovrel_framework,COMPILE_DEFINITIONS>)

# Linked into plug-in modules: keep the framework's symbols private to each module, so two products
# (or a host built on the same framework) loaded into one process never share them. Each function
# in its own section, so programs drop what they never call.
set_target_properties(tovrel_framework PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
target_compile_options(tovrel_framework PRIVATE -ffunction-sections -fdata-sections)
tovrel_leave_uninstrumented(tovrel_framework)

# For programs that process audio only: the framework's panel code, which its processor module
# drags in, is dropped where nothing calls it.
function(tovrel_drop_unused_code target)
    target_link_options(${target} PRIVATE -Wl,--gc-sections)
endfunction()

# Nearly all of a translation unit's compile time goes to the framework's headers (10 of 12 s for a
# typical test file), so they are parsed once, precompiled. Targets compiled with the same options
# share one precompiled header (REUSE_FROM an owner target compiled the same way, which defines no
# macros of its own); -Winvalid-pch says so if a change ever makes the compiler ignore a shared one. The framework's own
# module sources keep their own order of inclusion and are left out; the instruction-set kernels
# are a target of their own and never get one.
function(tovrel_precompile_framework_headers target)
    cmake_parse_arguments(PCH "TESTS" "REUSE_FROM" "" ${ARGN})
    if(PCH_REUSE_FROM)
        target_precompile_headers(${target} REUSE_FROM ${PCH_REUSE_FROM})
        # The header was parsed with the owner's code model and visibility; mixing them warns.
        foreach(property POSITION_INDEPENDENT_CODE CXX_VISIBILITY_PRESET VISIBILITY_INLINES_HIDDEN)
            get_target_property(value ${PCH_REUSE_FROM} ${property})
            if(value)
                set_target_properties(${target} PROPERTIES ${property} "${value}")
            endif()
        endforeach()
    else()
        set(headers <juce_audio_processors/juce_audio_processors.h> <juce_dsp/juce_dsp.h>)
        if(PCH_TESTS)
            list(APPEND headers <gtest/gtest.h>)
        endif()
        target_precompile_headers(${target} PRIVATE ${headers})
    endif()
    target_compile_options(${target} PRIVATE -Winvalid-pch)

    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        if(source MATCHES "^/usr/")
            set_source_files_properties(${source} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()
