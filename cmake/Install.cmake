# Installation in the GNU layout and the Debian package built from it. The installed program finds
# its data in ../share/ampelora relative to itself, so the tree works wherever it is unpacked.
include(GNUInstallDirs)

install(TARGETS ampelora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also drops the compiler's version notes, which nothing reads.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ampelora\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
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
# The metainfo names this release and, where the build has a web site, the home page and the
# screenshots published there: AppStream takes screenshots only from a web address.
set(AMPELORA_METAINFO_WEB "")
if(AMPELORA_WEB_SITE)
  set(screenshot_base "${AMPELORA_WEB_SITE}/screenshots/ampelora")
  string(CONCAT AMPELORA_METAINFO_WEB
    "  <url type=\"homepage\">${AMPELORA_WEB_SITE}</url>\n"
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>The battery gauge and the alert settings</caption>\n"
    "      <image>${screenshot_base}/main-window.png</image>\n"
    "    </screenshot>\n"
    "    <screenshot>\n"
    "      <caption>A full battery alert in the corner of the screen</caption>\n"
    "      <image>${screenshot_base}/full-alert.png</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
endif()
configure_file(${PROJECT_SOURCE_DIR}/resources/${AMPELORA_APP_ID}.metainfo.xml.in
  ${PROJECT_BINARY_DIR}/${AMPELORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${AMPELORA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The screenshots themselves, as a test takes them (tools/take-screenshots.sh).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/screenshots/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ampelora/screenshots)

# Debian's record of the package: the licence in its machine-readable form and a changelog entry
# for this version, compressed as Debian keeps changelogs.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/ampelora)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/copyright.in
  ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright DESTINATION ${doc_dir})
execute_process(COMMAND date -u -R -d "${AMPELORA_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE AMPELORA_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${PROJECT_SOURCE_DIR}/resources/debian/changelog.in
  ${PROJECT_BINARY_DIR}/debian/changelog @ONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9 -n -f -k ${PROJECT_BINARY_DIR}/debian/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog
  VERBATIM)
add_custom_target(ampelora_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ampelora)
set(CPACK_PACKAGE_VENDOR ${AMPELORA_COMPANY})
set(CPACK_PACKAGE_CONTACT ${AMPELORA_CONTACT})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${AMPELORA_DESCRIPTION}")
# Lines of at most 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION "Ampelora watches the laptop's battery and tells the user when to unplug
it and when to plug it in: a small notification slides into the corner of
the screen, with a sound of the user's choice. It sits in the tray and can
start with the desktop.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Linked libraries come from dpkg-shlibdeps (libqt6svg6 among them, which also holds Qt's SVG
# plugins for the icons; libsndfile1 and libpulse0, which play the shipped sounds and the common
# formats); what the program loads by name at run time is declared: Qt's Wayland platform for a
# session without X, GStreamer's player, MP3 decoder and PulseAudio output for what libsndfile
# cannot play or where no sound server answers. Then the ALSA output for a machine without a sound
# server, decoders for other formats a user may pick (AAC), and libcanberra's PulseAudio output
# for the fallback player.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-alsa, gstreamer1.0-libav, libcanberra-pulse")
include(CPack)
