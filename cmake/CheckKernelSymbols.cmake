cmake_policy(SET CMP0057 NEW)
# Fails when an instruction-set-specific object defines any global or weak symbol besides its
# entry: the linker keeps one copy of each weak symbol for the whole program, and a copy compiled
# for AVX2 would crash processors without it.
#
#   cmake -DNM=nm "-DOBJECTS=a.o;b.o" -DENTRIES="wide::sse2Kernels();wide::avx2Kernels()" -P CheckKernelSymbols.cmake
foreach(object IN LISTS OBJECTS)
    execute_process(COMMAND "${NM}" --defined-only --extern-only --demangle "${object}"
                    OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "nm failed on ${object}")
    endif()
    string(REPLACE "\n" ";" lines "${listing}")
    set(strays "")
    foreach(line IN LISTS lines)
        if(line STREQUAL "")
            continue()
        endif()
        # "<address> <type> <name>"
        string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
        if(NOT name IN_LIST ENTRIES)
            list(APPEND strays "${line}")
        endif()
    endforeach()
    if(strays)
        list(JOIN strays "\n  " shown)
        message(FATAL_ERROR "${object} defines symbols besides its entry:\n  ${shown}")
    endif()
    message(STATUS "${object}: only its entry")
endforeach()
