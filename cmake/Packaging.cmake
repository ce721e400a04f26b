# Installation of the manual page and completions, and CPack settings.
include(GNUInstallDirs)

# The manual page and the changelog are installed gzipped (gzip -n: the same bytes on every build), as Debian
# keeps them; the fluffyscan_docs target makes them, and make install builds it with the program.
include(${CMAKE_CURRENT_LIST_DIR}/deb/changelog.cmake)
set(FLUFFYSCAN_GZIPPED)
foreach(doc ${PROJECT_SOURCE_DIR}/man/fluffyscan.1 ${CMAKE_BINARY_DIR}/doc/changelog)
  get_filename_component(name ${doc} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
    COMMAND sh -c "gzip -9 -n -c \"$0\" >\"$1\"" ${doc} ${CMAKE_BINARY_DIR}/doc/${name}.gz
    DEPENDS ${doc} VERBATIM)
  list(APPEND FLUFFYSCAN_GZIPPED ${CMAKE_BINARY_DIR}/doc/${name}.gz)
endforeach()
add_custom_target(fluffyscan_docs ALL DEPENDS ${FLUFFYSCAN_GZIPPED})

# The copyright file in Debian's machine-readable format, its licence text taken from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" holder "${license}")
set(holder ${CMAKE_MATCH_1})
string(FIND "${license}" "Permission is hereby granted" grant_at)
string(SUBSTRING "${license}" ${grant_at} -1 grant)
string(STRIP "${grant}" grant)
string(REPLACE "\n\n" "\n.\n" grant "${grant}")
string(REPLACE "\n" "\n " grant "${grant}")
file(WRITE ${CMAKE_BINARY_DIR}/doc/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: fluffyscan\n\n"
  "Files: *\n"
  "Copyright: ${holder}\n"
  "License: Expat\n"
  " ${grant}\n")

install(FILES ${CMAKE_BINARY_DIR}/doc/fluffyscan.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# bash-completion loads completions/<command> on demand, so the file takes the program's name.
install(FILES ${PROJECT_SOURCE_DIR}/completions/fluffyscan.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME fluffyscan)
# fish loads vendor completions by the command's name from every XDG data folder.
install(FILES ${PROJECT_SOURCE_DIR}/completions/fluffyscan.fish
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
# zsh finds _fluffyscan through its fpath: site-functions is there on Fedora and Arch, and for /usr/local on
# Debian too, whose zsh looks in vendor-completions for packaged ones.
set(FLUFFYSCAN_ZSH_COMPLETION_DIR "" CACHE STRING
  "Where _fluffyscan goes, relative to the prefix (empty: vendor-completions for /usr on Debian, else site-functions)")
if(FLUFFYSCAN_ZSH_COMPLETION_DIR)
  install(FILES ${PROJECT_SOURCE_DIR}/completions/_fluffyscan DESTINATION ${FLUFFYSCAN_ZSH_COMPLETION_DIR})
else()
  # The prefix is known only when installing: cpack installs into /usr a tree configured for /usr/local.
  install(CODE "
    set(zsh_dir ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\" AND EXISTS /etc/debian_version)
      set(zsh_dir ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
    endif()
    file(INSTALL \"${PROJECT_SOURCE_DIR}/completions/_fluffyscan\"
      DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${zsh_dir}\")")
endif()
# README.md and the pages and pictures it links to, laid out as in the source tree, so its links hold where it
# is installed; the schema it names lives with the program's data and is linked from there.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CONTRIBUTING.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  ${CMAKE_BINARY_DIR}/doc/copyright
  ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
file(GLOB FLUFFYSCAN_DOC_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${FLUFFYSCAN_DOC_PAGES} ${PROJECT_SOURCE_DIR}/docs/screenshot.png
  ${PROJECT_SOURCE_DIR}/docs/picture-xtermjs.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/terminals/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs/terminals
  FILES_MATCHING PATTERN "*.png")
install(FILES ${PROJECT_SOURCE_DIR}/bench/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/bench)
# The manual's example layouts, blanks at line ends kept, to copy with cp: a terminal's copy drops them.
file(GLOB FLUFFYSCAN_EXAMPLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.conf)
install(FILES ${FLUFFYSCAN_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${PROJECT_SOURCE_DIR}/docs/fluffyscan.schema.json DESTINATION ${CMAKE_INSTALL_DATADIR}/fluffyscan)
install(CODE "
  file(CREATE_LINK ../../../fluffyscan/fluffyscan.schema.json
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}/docs/fluffyscan.schema.json\" SYMBOLIC)")
# The Ansible local fact that runs fluffyscan --json, for /etc/ansible/facts.d.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/contrib/ansible/fluffyscan.fact
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fluffyscan/ansible)
# The playbook that puts that fact on every host of an inventory and writes the fleet's table; it finds the
# fact beside itself.
install(FILES ${PROJECT_SOURCE_DIR}/contrib/ansible/fleet-report.yml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fluffyscan/ansible)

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
terminals that draw kitty graphics, sixel or iTerm2 images) and, on the
right, the rows of a small layout file: literal text and system facts such as
the user, host, uptime, shell, distribution, terminal, memory, graphics
adapters and package counts, coloured from an editable colour table and
passed through a playful uwu word transform. --json gives the same facts as
one JSON object, and --check names the mistakes in both files.")
# The GPU keyword runs lspci; everything else the program runs is essential.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pciutils, bash-completion")
# The tags of Debian's package checker that the package carries on purpose (cmake/deb/lintian-overrides says
# why), placed into the package only: an installation by hand has no use for them.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb/add-overrides.cmake)
set(CPACK_FLUFFYSCAN_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/cmake/deb/lintian-overrides)
# A static program needs no shared libraries; a dynamic one gets its dependencies from the local dpkg
# database, which needs no network.
if(NOT FLUFFYSCAN_STATIC)
  find_program(FLUFFYSCAN_DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(FLUFFYSCAN_DPKG_SHLIBDEPS)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
endif()

include(CPack)
