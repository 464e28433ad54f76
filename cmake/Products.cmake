# The products of the family, read from the section registry: one single-section product per row
# of sectionTable, in row order (its variant index), then the full chain. The plug-ins, the tests
# that load them and the package read this list, so no product is written in a CMake file.
#
# TOVREL_PRODUCTS holds the products' targets ("Tovrel" and the display name without spaces); for
# each target, TOVREL_PRODUCT_<target>_VARIANT, _NAME ("Tovrel Brannoch " and the display name),
# _TITLE (the display name), _CODE, _SLUG ("brannoch-" and the name in lower case, which ends the
# LV2 URI), _FORMATS and _SECTION (its section's id, "full" for the chain). TOVREL_SECTION_IDS and
# TOVREL_SECTION_TITLES hold the sections' ids and display names in row order.
include_guard(GLOBAL)

set(registry "${PROJECT_SOURCE_DIR}/processor/interface/SectionRegistry.h")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${registry}")

function(tovrel_registry_lines out_var regex)
    file(STRINGS "${registry}" lines REGEX "${regex}")
    set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()

# The one match of regex's first group in the registry; stops the configuration where the line is
# missing, so a reworded registry is fixed here rather than building the wrong products. (The
# regexes stop short of a line's closing semicolon, which the lines read keep escaped.)
function(tovrel_registry_value out_var regex)
    tovrel_registry_lines(lines "${regex}")
    list(LENGTH lines count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "SectionRegistry.h: expected one line matching '${regex}', found ${count}")
    endif()
    string(REGEX MATCH "${regex}" unused "${lines}")
    set(${out_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

function(tovrel_add_product_row title variant code formats section)
    string(REPLACE " " "" target "Tovrel${title}")
    string(TOLOWER "brannoch-${title}" slug)
    string(REPLACE " " "-" slug "${slug}")
    set(TOVREL_PRODUCTS ${TOVREL_PRODUCTS} ${target} PARENT_SCOPE)
    set(TOVREL_PRODUCT_${target}_VARIANT ${variant} PARENT_SCOPE)
    set(TOVREL_PRODUCT_${target}_NAME "Tovrel Brannoch ${title}" PARENT_SCOPE)
    set(TOVREL_PRODUCT_${target}_TITLE "${title}" PARENT_SCOPE)
    set(TOVREL_PRODUCT_${target}_CODE ${code} PARENT_SCOPE)
    set(TOVREL_PRODUCT_${target}_SLUG ${slug} PARENT_SCOPE)
    set(TOVREL_PRODUCT_${target}_FORMATS ${formats} PARENT_SCOPE)
    set(TOVREL_PRODUCT_${target}_SECTION ${section} PARENT_SCOPE)
endfunction()

set(TOVREL_PRODUCTS "")
set(TOVREL_SECTION_TITLES "")

tovrel_registry_value(section_ids "^enum class SectionId : int { ([a-z, ]+) }")
string(REPLACE ", " ";" section_ids "${section_ids}")
set(TOVREL_SECTION_IDS ${section_ids})
tovrel_registry_value(standalone_id "^constexpr SectionId standaloneSection = SectionId::([a-z]+)")

set(row_regex [=[^    SectionInfo { SectionId::([a-z]+), +"([^"]+)", .*, "([A-Za-z0-9]+)" },$]=])
tovrel_registry_lines(rows "${row_regex}")
set(variant 0)
foreach(row IN LISTS rows)
    string(REGEX MATCH "${row_regex}" unused "${row}")
    list(GET section_ids ${variant} id)
    if(NOT CMAKE_MATCH_1 STREQUAL id)
        message(FATAL_ERROR "SectionRegistry.h: row ${variant} is '${CMAKE_MATCH_1}', its SectionId is '${id}'")
    endif()
    set(formats VST3 LV2)
    if(id STREQUAL standalone_id)
        list(APPEND formats Standalone)
    endif()
    tovrel_add_product_row("${CMAKE_MATCH_2}" ${variant} ${CMAKE_MATCH_3} "${formats}" ${id})
    list(APPEND TOVREL_SECTION_TITLES "${CMAKE_MATCH_2}")
    math(EXPR variant "${variant} + 1")
endforeach()

list(LENGTH section_ids num_sections)
if(NOT variant EQUAL num_sections)
    message(FATAL_ERROR "SectionRegistry.h: ${num_sections} sections but ${variant} rows read as "
                        "'${row_regex}': keep each row of sectionTable on one line")
endif()

tovrel_registry_value(full_chain_title [=[^inline constexpr const char\* fullChainDisplayName = "([^"]+)"]=])
tovrel_registry_value(full_chain_code [=[^inline constexpr const char\* fullChainPluginCode = "([A-Za-z0-9]+)"]=])
tovrel_registry_value(full_chain_variant "^constexpr int fullChainVariant = (-[0-9]+)")
tovrel_add_product_row("${full_chain_title}" ${full_chain_variant} ${full_chain_code} "VST3;LV2" full)

unset(registry)
