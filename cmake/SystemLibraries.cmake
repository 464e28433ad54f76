# System libraries Debian's JUCE is built against (its bundled copies are removed): the FLAC and
# Ogg Vorbis codecs and the PNG and JPEG codecs. Every target that compiles the modules links this.
#
# One build serves Debian 12, Debian 13 and other distributions, so a library is linked statically
# where a release renames its runtime package or soname, or where a desktop lacks it: FLAC (libflac12
# on Debian 12, libflac14 on 13), Ogg and Vorbis (no desktop has them), and libjpeg (libjpeg.so.62
# here, libjpeg.so.8 on other distributions); the plug-in modules keep them private
# (cmake/plugin-exports.map). libpng stays shared: libpng16.so.16 is on every distribution, where
# FreeType needs it too, and gets the distribution's security fixes; the package names it both ways
# (cmake/Packaging.cmake). So does FreeType, which the framework's graphics module links:
# libfreetype.so.6 keeps its name everywhere, and hosts load it anyway. The loudness meter is
# compiled in from its source (third_party/libebur128): Debian has no static copy of it.
pkg_check_modules(TOVREL_SHARED_SYSTEM_LIBS REQUIRED IMPORTED_TARGET libpng)

set(TOVREL_STATIC_SYSTEM_LIBS FLAC vorbisenc vorbisfile vorbis ogg jpeg)
set(static_archives "")
foreach(library IN LISTS TOVREL_STATIC_SYSTEM_LIBS)
    find_library(TOVREL_STATIC_${library} NAMES lib${library}.a REQUIRED)
    list(APPEND static_archives "${TOVREL_STATIC_${library}}")
endforeach()

add_library(tovrel_system_libs INTERFACE)
target_link_libraries(tovrel_system_libs INTERFACE ${static_archives} m PkgConfig::TOVREL_SHARED_SYSTEM_LIBS)
