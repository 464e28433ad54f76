# Sanitizer builds for the tests. TOVREL_SANITIZE=address builds our code (the processor, limiter,
# editor, tools, tests and the plug-in bundles the host-level tests load) with AddressSanitizer
# and UndefinedBehaviorSanitizer; TOVREL_SANITIZE=thread with ThreadSanitizer.
#
# The framework's module sources are left uninstrumented (tovrel_leave_uninstrumented):
# instrumenting them tripled their compile time and looked only at code we do not own. Heap faults
# in our code are still caught wherever the memory came from, and the framework's locks and
# threads go through the C library's calls, which ThreadSanitizer intercepts either way.
set(TOVREL_SANITIZE "" CACHE STRING "Sanitizers for a test build: address (with undefined behaviour) or thread")

if(TOVREL_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(TOVREL_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT TOVREL_SANITIZE STREQUAL "")
    message(FATAL_ERROR "TOVREL_SANITIZE is address, thread or empty, not '${TOVREL_SANITIZE}'")
endif()

# In a sanitizer build, these source files of a target are compiled without the sanitizers and
# without debug information; in any other build this does nothing.
function(tovrel_leave_uninstrumented target)
    if(NOT TOVREL_SANITIZE)
        return()
    endif()
    cmake_parse_arguments(UNINSTRUMENTED "" "" "SOURCES" ${ARGN})
    if(UNINSTRUMENTED_SOURCES)
        set_source_files_properties(${UNINSTRUMENTED_SOURCES} TARGET_DIRECTORY ${target}
            PROPERTIES COMPILE_OPTIONS "-fno-sanitize=all;-g0")
    else()
        target_compile_options(${target} PRIVATE -fno-sanitize=all -g0)
    endif()
endfunction()
