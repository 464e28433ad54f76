# Fails when a program holds code whose demangled name contains one of the given texts: an
# audio-only program that carries panel code has the framework's window system linked in, with its
# start-up cost and its libraries, for nothing.
#
#   cmake -DNM=nm -DPROGRAM=path/to/program "-DFORBIDDEN=juce::Component::;HexleyEditor" -P CheckNoPanelSymbols.cmake
#
# Only code counts (nm types T, t, W, w, i). A forbidden name at an address that another, allowed
# name shares is left out: the compiler folds functions with identical bodies into one, so an empty
# editor method can name the same instruction as an empty method the program does need.
execute_process(COMMAND "${NM}" --defined-only --demangle --numeric-sort "${PROGRAM}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "nm failed on ${PROGRAM}")
endif()
if(listing STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} lists no symbols: a stripped program cannot be checked")
endif()

# List separators inside demangled names would split lines apart.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(found "")
set(group_address "")
set(group_forbidden "")
set(group_has_allowed FALSE)

# Sorted by address, the names of one piece of code are neighbours: each group is judged when the
# next address starts.
macro(close_group)
    if(group_forbidden AND NOT group_has_allowed)
        list(APPEND found ${group_forbidden})
    endif()
    set(group_forbidden "")
    set(group_has_allowed FALSE)
endmacro()

foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([0-9a-fA-F]+) [TtWwi] ")
        continue()
    endif()
    set(address "${CMAKE_MATCH_1}")
    if(NOT address STREQUAL group_address)
        close_group()
        set(group_address "${address}")
    endif()
    set(is_forbidden FALSE)
    foreach(text IN LISTS FORBIDDEN)
        string(FIND "${line}" "${text}" at)
        if(NOT at EQUAL -1)
            set(is_forbidden TRUE)
            break()
        endif()
    endforeach()
    if(is_forbidden)
        list(APPEND group_forbidden "${line}")
    else()
        set(group_has_allowed TRUE)
    endif()
endforeach()
close_group()

if(found)
    list(LENGTH found count)
    list(SUBLIST found 0 20 shown)
    list(JOIN shown "\n  " shown)
    message(FATAL_ERROR "${PROGRAM} holds ${count} piece(s) of panel code, among them:\n  ${shown}")
endif()
message(STATUS "${PROGRAM}: no panel code")
