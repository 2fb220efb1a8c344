# Installation in the GNU layout and the Debian package built from it. The installed program finds
# its data in ../share/ampelora relative to itself, so the tree works wherever it is unpacked.
include(GNUInstallDirs)

install(TARGETS ampelora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES
    ${PROJECT_SOURCE_DIR}/resources/sounds/sound-low.mp3
    ${PROJECT_SOURCE_DIR}/resources/sounds/sound-full.mp3
    ${PROJECT_SOURCE_DIR}/resources/help/help.html
  DESTINATION ${CMAKE_INSTALL_DATADIR}/ampelora)
# The about box's "License..." opens the project's licence notice.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DATADIR}/ampelora RENAME license.txt)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/languages/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/ampelora/Languages)

# The manual page, compressed as Debian keeps manual pages (-n: the same bytes on every build).
set(ampelora_man_page ${PROJECT_BINARY_DIR}/ampelora.1.gz)
add_custom_command(OUTPUT ${ampelora_man_page}
  COMMAND sh -c "gzip -9 -n -c \"$1\" >\"$2\"" sh ${PROJECT_SOURCE_DIR}/resources/man/ampelora.1
          ${ampelora_man_page}
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/man/ampelora.1
  VERBATIM)
add_custom_target(ampelora_man_page ALL DEPENDS ${ampelora_man_page})
install(FILES ${ampelora_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The desktop's view of the program: menu entry, icon and software-centre entry under one id.
install(FILES ${PROJECT_SOURCE_DIR}/resources/${AMPELORA_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/ampelora.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${AMPELORA_APP_ID}.svg)
install(FILES ${PROJECT_SOURCE_DIR}/resources/${AMPELORA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ampelora)
set(CPACK_PACKAGE_VENDOR ${AMPELORA_COMPANY})
set(CPACK_PACKAGE_CONTACT ${AMPELORA_COMPANY})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${AMPELORA_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Watches the laptop's battery and tells the user when to unplug it
and when to plug it in, with a notification in the corner of the screen and a sound.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Linked libraries come from dpkg-shlibdeps; what the program loads by name at run time is declared:
# Qt's SVG plugins for its icons, its Wayland platform for a session without X, GStreamer's player,
# MP3 decoder and PulseAudio output, then ALSA output for a machine without a sound server and
# decoders for other formats a user may pick.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-wayland, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-alsa, gstreamer1.0-libav")
include(CPack)
