# Run by CPack before it makes the package (CPACK_PRE_BUILD_SCRIPTS): puts packaging/shlibs.local
# where dpkg-shlibdeps reads it, the debian/ folder of the folder CPack runs it in and removes after.
file(COPY "${CPACK_TOVREL_SHLIBS_LOCAL}" DESTINATION "${CPACK_TEMPORARY_DIRECTORY}/debian")
