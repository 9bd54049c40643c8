# Install rules and the Debian package.
#
#   PREFIX/bin/stonewarden                       the game
#   PREFIX/libexec/stonewarden/stonewarden-devserver   the local online service
#   PREFIX/share/stonewarden/                    the generated assets (the game
#                                                looks here first, see
#                                                src/driver/AssetLocation.h)
#   PREFIX/share/applications/, icons/hicolor/, metainfo/, man/man6/
#
# The player's data (saves, settings) lives in the XDG data folder and is
# never part of what is installed or removed.
include(GNUInstallDirs)

set(SW_APP_ID io.stonewarden.StoneWarden)
# The release date of this version, for the metainfo; change it with the
# version in the project() line.
set(SW_RELEASE_DATE 2026-12-31)

install(TARGETS stonewarden RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET stonewarden-devserver)
  install(TARGETS stonewarden-devserver RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/stonewarden)
endif()
install(DIRECTORY ${PROJECT_BINARY_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/stonewarden)
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(_pkg ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/stonewarden.desktop.in ${_pkg}/${SW_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/stonewarden.metainfo.xml.in ${_pkg}/${SW_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_pkg}/${SW_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pkg}/${SW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page, written from the game's own --help and --version.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(_man ${_pkg}/stonewarden.6)
  add_custom_command(
    OUTPUT ${_man}.gz
    COMMAND ${HELP2MAN} --no-info --section=6 --name "a tower-defence game"
            --version-string=${PROJECT_VERSION} --output=${_man} $<TARGET_FILE:stonewarden>
    COMMAND gzip -9nf ${_man}
    DEPENDS stonewarden
    COMMENT "Writing the manual page from stonewarden --help"
    VERBATIM)
  add_custom_target(manpage ALL DEPENDS ${_man}.gz)
  install(FILES ${_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(STATUS "help2man not found: no manual page (scripts/setup-deps installs it)")
endif()

# The Debian package (scripts/package): the libraries' packages come from
# dpkg-shlibdeps; the fonts are read at run time, so they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stonewarden)
set(CPACK_PACKAGE_VENDOR "The Stone Warden developers")
set(CPACK_PACKAGE_CONTACT "The Stone Warden developers <team@stonewarden.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-zenhei")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pick a general and four kinds of soldiers, drag them and gold
mines onto the pads beside the road, fire the general's skills, upgrade,
repair, shield and sell units. Progress and unfinished battles are kept
in the player's data folder.")
# Stripped binaries in the package, their debug information in a separate
# stonewarden-dbgsym package (needs a build with -g; CPack strips while it
# splits the debug information off).
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/\\\\.git/")
include(CPack)
