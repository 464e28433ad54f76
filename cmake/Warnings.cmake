# Warnings for our own sources only; JUCE's module sources are compiled with the framework's flags.
if(MSVC)
    set(TOVREL_WARNING_FLAGS /W4)
else()
    set(TOVREL_WARNING_FLAGS -Wall -Wextra)
endif()

function(tovrel_enable_warnings target)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "^/usr/" AND NOT source MATCHES "JuceLibraryCode")
            set_property(SOURCE ${source} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                APPEND PROPERTY COMPILE_OPTIONS ${TOVREL_WARNING_FLAGS})
        endif()
    endforeach()
endfunction()
