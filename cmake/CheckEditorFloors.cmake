# Fails where a file of the editor includes one from a higher floor. The editor's folders are
# floors, lowest first; a file may include from its own floor and the ones below, so every floor
# builds and reads without the ones above it:
#
#   geometry    the design grid: the panel's rectangles and how a layout maps them
#   animation   what moves and how fast
#   pictures    sampled images, the display layer, the prepared pictures
#   painting    colours, fonts and drawing helpers
#   controls    dials, faders, the limiter switch
#   windows     the sections' animated windows
#   layout      the two panels that place and paint everything
#   (editor/)   the editor itself
#
#   cmake -DEDITOR_DIR=path/to/editor -P CheckEditorFloors.cmake
set(floors geometry animation pictures painting controls windows layout)

function(floor_of out_var folder)
    list(FIND floors "${folder}" floor)
    if(floor EQUAL -1)
        list(LENGTH floors floor)   # the editor's own files, and any new folder, sit on top
    endif()
    set(${out_var} ${floor} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${EDITOR_DIR}" "${EDITOR_DIR}/*.h" "${EDITOR_DIR}/*.cpp")
set(violations "")
foreach(source IN LISTS sources)
    get_filename_component(folder "${source}" DIRECTORY)
    floor_of(own "${folder}")
    file(STRINGS "${EDITOR_DIR}/${source}" includes REGEX "^#include \"editor/")
    foreach(line IN LISTS includes)
        string(REGEX MATCH "^#include \"editor/([^\"/]*)/" unused "${line}")
        floor_of(included "${CMAKE_MATCH_1}")
        if(included GREATER own)
            list(APPEND violations "editor/${source}: ${line}")
        endif()
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " listing)
    message(FATAL_ERROR "editor files including from a higher floor (order: ${floors}):\n  ${listing}")
endif()
