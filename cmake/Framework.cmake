# The framework's modules, compiled once into one library that everything else links: the
# processor, the artwork, the editor, the products, the tools, the tests and the benchmarks.
# Which of our libraries a program links decides what of ours it carries; the framework's own
# objects are taken by the linker only where something refers to them.
add_library(tovrel_framework STATIC)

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

# For programs that process audio only: the framework's panel code, which its processor module
# drags in, is dropped where nothing calls it.
function(tovrel_drop_unused_code target)
    target_link_options(${target} PRIVATE -Wl,--gc-sections)
endfunction()
