# Sanitizer builds for the tests. TOVREL_SANITIZE=address builds everything (the framework's
# module sources and the plug-in bundles the host-level tests load included) with AddressSanitizer
# and UndefinedBehaviorSanitizer; TOVREL_SANITIZE=thread with ThreadSanitizer.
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
