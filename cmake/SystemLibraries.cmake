# System libraries Debian's JUCE is built against (its bundled copies are removed): the FLAC and
# Ogg Vorbis codecs and the PNG and JPEG codecs. Every target that compiles the modules links this.
pkg_check_modules(TOVREL_SYSTEM_LIBS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg libpng libjpeg)
add_library(tovrel_system_libs INTERFACE)
target_link_libraries(tovrel_system_libs INTERFACE PkgConfig::TOVREL_SYSTEM_LIBS)
