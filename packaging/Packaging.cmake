# Installing Lumora, and its Debian package.
#
# The builder finds LUMORA.BIN and LUMORA.HLP beside its own program file (the
# real one, behind any link), so the three lie together in lib/lumora; the
# command on the PATH is a link to the builder there.
include(GNUInstallDirs)

set(LUMORA_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/lumora)
# Debian keeps a program's private files in /usr/lib/NAME, not in the multiarch folder.
if(CMAKE_INSTALL_LIBDIR MATCHES "^lib/")
  set(LUMORA_INSTALL_DIR lib/lumora)
endif()

install(TARGETS lumora RUNTIME DESTINATION ${LUMORA_INSTALL_DIR})
# Installed as it is: the saver file's pack starts at exactly its size, so it is
# never stripped again.
install(PROGRAMS ${LUMORA_STUB} DESTINATION ${LUMORA_INSTALL_DIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/LUMORA.HLP DESTINATION ${LUMORA_INSTALL_DIR})
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK \"../${LUMORA_INSTALL_DIR}/lumora\" \"\${bin}/lumora\" SYMBOLIC)
  message(STATUS \"Installing: \${bin}/lumora -> ../${LUMORA_INSTALL_DIR}/lumora\")
")

install(FILES ${CMAKE_SOURCE_DIR}/packaging/lumora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lumora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages, compressed as Debian keeps them (no name or time inside).
set(LUMORA_MAN_PAGES)
foreach(page lumora lumora-saver)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/${page}.1 > ${compressed}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${page}.1
    VERBATIM)
  list(APPEND LUMORA_MAN_PAGES ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${LUMORA_MAN_PAGES})
install(FILES ${LUMORA_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VENDOR "Lumora")
set(CPACK_PACKAGE_CONTACT "Lumora maintainers <maintainers@lumora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make screen savers from your own pictures")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "make screen savers from your own pictures
 Lumora's builder lets you choose up to ten BMP or JPEG pictures, show them at
 random places or floating across the screen, set the timing, speed and
 background colour, preview the result and compile it into one screen saver
 file. The saver runs on any X11 or Wayland desktop with only libc and
 libX11 (libwayland-client is loaded when a Wayland session is found), covers
 every monitor, and can be run by XScreenSaver, xss-lock, xautolock or swayidle.
 lumora --compile makes a saver from a project without a window.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)  # the builder only: LUMORA.BIN is installed as a plain file
# The libraries the programs link (Qt with its X11 plugin, libjpeg, libX11)
# become the package's dependencies through dpkg-shlibdeps. Qt's Wayland
# platform is a plugin that nothing links: without it the builder would run
# through XWayland on a Wayland desktop.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver | xss-lock | xautolock | swayidle")
include(CPack)
