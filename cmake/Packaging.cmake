# Installation of the manual page and completions, and CPack settings.
include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/man/fluffyscan.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# bash-completion loads completions/<command> on demand, so the file takes the program's name.
install(FILES ${PROJECT_SOURCE_DIR}/completions/fluffyscan.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME fluffyscan)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fluffyscan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "fluffyscan developers")
set(CPACK_PACKAGE_CONTACT "fluffyscan developers <fluffyscan@users.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-screen summary of a Linux machine, with a logo and uwu text")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION "fluffyscan prints a two-column display: a logo on the left (ASCII art chosen
by the distribution, a text file of your own, or an inline picture in
terminals that show iTerm2 images) and, on the right, the rows of a small
layout file: literal text and system facts such as the user, host, uptime,
shell, distribution, terminal, memory and graphics adapters, coloured from an
editable colour table and passed through a playful uwu word transform.")
# The GPU keyword runs lspci; everything else the program runs is essential.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS pciutils)
# A static program needs no shared libraries; a dynamic one gets its dependencies from the local dpkg
# database, which needs no network.
if(NOT FLUFFYSCAN_STATIC)
  find_program(FLUFFYSCAN_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(FLUFFYSCAN_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
endif()

include(CPack)
