# `cmake --install` and `cpack -G DEB`: the executables in bin/, the supplied files in
# share/mirel/ (an installed mirel copies them into the user's program folder), what
# makes it a desktop program (desktop entry, icons, AppStream metainfo, manual pages,
# the D-Bus activation file), and the browser extension where Debian's browsers load
# it, with the system-wide manifests that let it start mirel-native-host.
include(GNUInstallDirs)
set(MIREL_DESKTOP ${CMAKE_CURRENT_SOURCE_DIR}/resources/desktop)
set(MIREL_APP_ID org.example.mirel)

install(TARGETS mirel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window and the link check, loaded by mirel from the program's own library
# folder beside bin/ (src/app/modules.h).
install(TARGETS mirel-window mirel-linkcheck LIBRARY DESTINATION ${MIREL_MODULE_DIR})
if(TARGET mirel-native-host)
  install(TARGETS mirel-native-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

file(GLOB _supplied LIST_DIRECTORIES false CONFIGURE_DEPENDS
     ${MIREL_RESOURCES}/* ${MIREL_RESOURCES}/user/*)
install(FILES ${_supplied} DESTINATION ${CMAKE_INSTALL_DATADIR}/mirel)

install(FILES ${MIREL_DESKTOP}/${MIREL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MIREL_DESKTOP}/${MIREL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${MIREL_DESKTOP}/${MIREL_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 96 128 256)
  install(FILES ${MIREL_DESKTOP}/icons/${MIREL_APP_ID}-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${MIREL_APP_ID}.png)
endforeach()

# Packages ship the manual pages and the change log compressed, without a time stamp.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(_gz ${CMAKE_BINARY_DIR}/install-gz)
add_custom_command(
  OUTPUT ${_gz}/mirel.1.gz ${_gz}/mirel-native-host.1.gz ${_gz}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_gz}
  COMMAND ${GZIP_EXECUTABLE} -9nc ${MIREL_DESKTOP}/mirel.1 > ${_gz}/mirel.1.gz
  COMMAND ${GZIP_EXECUTABLE} -9nc ${MIREL_DESKTOP}/mirel-native-host.1 > ${_gz}/mirel-native-host.1.gz
  COMMAND ${GZIP_EXECUTABLE} -9nc ${MIREL_DESKTOP}/changelog > ${_gz}/changelog.gz
  DEPENDS ${MIREL_DESKTOP}/mirel.1 ${MIREL_DESKTOP}/mirel-native-host.1 ${MIREL_DESKTOP}/changelog
  VERBATIM)
add_custom_target(mirel_install_gz ALL
                  DEPENDS ${_gz}/mirel.1.gz ${_gz}/mirel-native-host.1.gz ${_gz}/changelog.gz)
install(FILES ${_gz}/mirel.1.gz ${_gz}/mirel-native-host.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_gz}/changelog.gz ${MIREL_DESKTOP}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${MIREL_DESKTOP}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME mirel)

# The D-Bus activation file names the installed executable, so it is written when
# installing, with the prefix given then (`cmake --install --prefix`, or the package's).
install(CODE [[
  set(_dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/dbus-1/services")
  file(MAKE_DIRECTORY "${_dir}")
  file(WRITE "${_dir}/mirel.MirelApp.service"
       "[D-BUS Service]\nName=mirel.MirelApp\nExec=${CMAKE_INSTALL_PREFIX}/bin/mirel -Embedding\n")
  message(STATUS "Installing: ${_dir}/mirel.MirelApp.service")
]])

# The browser extension, unpacked, where Debian's browsers find it: Chromium loads every
# folder under share/chromium/extensions (its /etc/chromium.d/extensions), Firefox the
# folders named by an extension's id under share/mozilla/extensions/<Firefox's id>/.
set(_browser ${MIREL_RESOURCES}/browser)
file(GLOB _extension_files LIST_DIRECTORIES false CONFIGURE_DEPENDS ${_browser}/*.js
     ${_browser}/*.html)
list(APPEND _extension_files ${MIREL_RESOURCES}/add_to_TB.htm ${MIREL_RESOURCES}/del_from_TB.htm)
file(READ ${_browser}/manifest.firefox.json _firefox_manifest)
string(JSON MIREL_GECKO_ID GET "${_firefox_manifest}" browser_specific_settings gecko id)
set(MIREL_CHROMIUM_EXTENSION_DIR ${CMAKE_INSTALL_DATADIR}/chromium/extensions/mirel)
set(MIREL_FIREFOX_EXTENSION_DIR
    "${CMAKE_INSTALL_DATADIR}/mozilla/extensions/{ec8030f7-c20a-464f-9b0e-13a3a9e97384}/${MIREL_GECKO_ID}")
foreach(_b chromium firefox)
  string(TOUPPER ${_b} _B)
  install(FILES ${_browser}/manifest.${_b}.json DESTINATION ${MIREL_${_B}_EXTENSION_DIR}
          RENAME manifest.json)
  install(FILES ${_extension_files} DESTINATION ${MIREL_${_B}_EXTENSION_DIR})
  foreach(size 16 32 48 64 96 128)
    install(FILES ${MIREL_DESKTOP}/icons/${MIREL_APP_ID}-${size}.png
            DESTINATION ${MIREL_${_B}_EXTENSION_DIR}/icons RENAME mirel-${size}.png)
  endforeach()
endforeach()

# The browsers' native-messaging host manifests, system-wide, naming the installed host
# (so written when installing, with the prefix given then): cmake/HostManifests.cmake.
install(CODE "set(MIREL_NMH_TEMPLATES [==[${MIREL_RESOURCES}/browser]==])")
install(SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/cmake/HostManifests.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mirel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Mirel developers <mirel@example.org>")
set(CPACK_PACKAGE_VENDOR "The Mirel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keeps favourite links in sections and writes them as a start page")
set(CPACK_PACKAGE_DESCRIPTION
    "Mirel (shown as Tabrook) keeps your favourite web links in named sections\nand writes them as one static HTML page, styled by a CSS style sheet, that\nyour browser opens as its start page. It imports and exports browser\nbookmark files, Favorites folders and text exchange files, also from the\ncommand line, and reads the bookmarks of Firefox and Chromium profiles.\nIts browser extension for Chromium and Firefox adds the link under the\nmouse from the context menu.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://mirel.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own buttons and dialogs in the language file's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Installed with DESTDIR under the package's own prefix, so the activation file
# names /usr/bin/mirel whatever prefix the build folder was configured with.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The manifests in /etc are the administrator's to change: conffiles, which a purge
# removes.
set(_control ${CMAKE_BINARY_DIR}/debian-control)
file(WRITE ${_control}/conffiles
     "/etc/chromium/native-messaging-hosts/mirel.native_host.json\n"
     "/etc/opt/chrome/native-messaging-hosts/mirel.native_host.json\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${_control}/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
