# What a user installs, and the Debian package made from it: `cpack -G DEB` in a Release build
# folder writes tovrel-brannoch_<version>_amd64.deb (scripts/package also writes the tarball).
# The plug-ins' own install rules are made with each product (plugins/CMakeLists.txt), with the
# folder and the stripping defined here; the rest is here too: the renderer, the standalone's menu
# entry, the documents.
include(GNUInstallDirs)

# Hosts scan /usr/lib/vst3 and /usr/lib/lv2, never the multiarch library folder.
set(TOVREL_PLUGIN_LIBDIR lib)

# Installed copies of binaries lose the symbols only a debugger needs (the build keeps them): the
# bundles and programs are copied as files, which the install's own stripping leaves alone.
function(tovrel_strip_installed relative_path)
    install(CODE "execute_process(COMMAND strip --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${relative_path}\" COMMAND_ERROR_IS_FATAL ANY)")
endfunction()

set(TOVREL_PACKAGE_NAME tovrel-brannoch)
set(TOVREL_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/${TOVREL_PACKAGE_NAME}")
set(TOVREL_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")

# The renderer under a name of its own on the PATH: "render" alone would clash.
install(PROGRAMS "$<TARGET_FILE:render>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME brannoch-render)
tovrel_strip_installed("${CMAKE_INSTALL_BINDIR}/brannoch-render")

# Debian wants manual pages and changelogs compressed, reproducibly (no name or time inside).
function(tovrel_compressed_copy source output)
    add_custom_command(OUTPUT "${output}"
        COMMAND gzip -9nc "${source}" > "${output}"
        DEPENDS "${source}"
        VERBATIM)
endfunction()
set(packaging_build_dir "${PROJECT_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${packaging_build_dir}")
# The package is Debian-native (no Debian revision), whose changelog is named changelog.gz.
tovrel_compressed_copy("${TOVREL_PACKAGING_DIR}/brannoch-render.1" "${packaging_build_dir}/brannoch-render.1.gz")
tovrel_compressed_copy("${TOVREL_PACKAGING_DIR}/tovrel-brannoch-tape.1" "${packaging_build_dir}/tovrel-brannoch-tape.1.gz")
tovrel_compressed_copy("${TOVREL_PACKAGING_DIR}/changelog.Debian" "${packaging_build_dir}/changelog.gz")
add_custom_target(packaging_documents ALL
    DEPENDS "${packaging_build_dir}/brannoch-render.1.gz" "${packaging_build_dir}/tovrel-brannoch-tape.1.gz"
            "${packaging_build_dir}/changelog.gz")

install(FILES "${packaging_build_dir}/brannoch-render.1.gz" "${packaging_build_dir}/tovrel-brannoch-tape.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${TOVREL_PACKAGING_DIR}/tovrel-brannoch-tape.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${TOVREL_PACKAGING_DIR}/tovrel-brannoch-tape.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps")

install(FILES "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/CHANGELOG.md"
              "${TOVREL_PACKAGING_DIR}/copyright" "${packaging_build_dir}/changelog.gz"
        DESTINATION "${TOVREL_DOC_DIR}")
# The manual and the measurements with their pictures, where the README's links find them.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/" DESTINATION "${TOVREL_DOC_DIR}/docs")

set(CPACK_PACKAGE_NAME "${TOVREL_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${TOVREL_COMPANY}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tape-style saturation and mastering plug-ins (VST3, LV2)")
# The sections by name, from the registry (cmake/Products.cmake).
list(JOIN TOVREL_SECTION_TITLES ", " section_titles)
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Colour processors for mixing and mastering, as VST3 and LV2 plug-ins for\n"
    "Linux, each with factory presets for VST3 and LV2 hosts. One per section:\n"
    "${section_titles} (Tape is tape-style saturation); and\n"
    "the Hexley Master mastering strip (input gain, every section, output\n"
    "gain and a limiter).\n"
    "Also the Tape product as a standalone program and brannoch-render, which\n"
    "runs any product over audio files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME "${TOVREL_PACKAGE_NAME}_${PROJECT_VERSION}_amd64.deb")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tovrel <packaging@tovrel.audio>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries, from what the binaries link (never a -dev package). The package is built on
# Debian 12 and installs on 12 and 13: where 13 renamed a library's package, packaging/shlibs.local
# names both, Debian's own override for one library's dependency.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_TOVREL_SHLIBS_LOCAL "${TOVREL_PACKAGING_DIR}/shlibs.local")
set(CPACK_PRE_BUILD_SCRIPTS "${TOVREL_PACKAGING_DIR}/shlibs-local.cmake")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
