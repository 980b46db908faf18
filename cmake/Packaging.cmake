# Uninstalling and the Debian package.

# `cmake --build build --target uninstall` removes what the last install
# from this build tree put in place.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing the files of the last install"
  VERBATIM)

# `cpack -G DEB` in the build tree: the installed layout under /usr, with the
# dependencies computed from the program's libraries (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME purrl)
set(CPACK_PACKAGE_VENDOR "Purrl!")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cat that chases the mouse pointer on the desktop")
set(CPACK_PACKAGE_DESCRIPTION
  "Purrl! is a desktop companion: a small cat that runs after the mouse pointer\n\
in its own window, over a grey field or a background picture, or, while the\n\
window is minimised, over the desktop itself, below the other windows.")
set(CPACK_PACKAGE_CONTACT "${PURRL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PURRL_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# An X desktop program in /usr/bin (Debian keeps section "games" for /usr/games).
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Only what the program itself is: no test targets are installed anyway.
set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
