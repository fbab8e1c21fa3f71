# QuorvelGBA - the packages, written by `cmake --build <tree> --target package`:
#   Linux:   quorvelgba_<version>_<arch>.deb, installed under /usr
#   Windows: quorvelgba-<version>-win64.zip with quorvelgba.exe, README.txt and LICENSE.txt
# Included last by the top-level CMakeLists, once every install rule is known.

set(CPACK_PACKAGE_NAME quorvelgba)
set(CPACK_PACKAGE_VERSION ${QUORVELGBA_VERSION})
set(CPACK_PACKAGE_VENDOR "The QuorvelGBA developers")
set(QUORVELGBA_MAINTAINER "The QuorvelGBA developers <quorvelgba@example.org>" CACHE STRING
  "Name and mail address of whoever builds and answers for the packages")
set(CPACK_PACKAGE_CONTACT ${QUORVELGBA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "one-step Game Boy Advance ROM builder for homebrew C code")
set(CPACK_PACKAGE_DESCRIPTION
  "QuorvelGBA turns a Game Boy Advance project's main.c into the ROM image
main.gba with one command. Run from the project's folder, it deletes the
products of earlier builds, compiles, links and extracts the raw image with a
GBA cross toolchain, fixes up the ROM header, and tells in colour what happened
at every step; a failed stage is diagnosed.

The toolchain it drives is built on Debian's arm-none-eabi compiler, binutils
and picolibc, and is installed with it under /usr/lib/quorvelgba. It builds the
code of the 2001-2005 tutorials for the console as it stands.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME quorvelgba-${QUORVELGBA_VERSION}-win64)
  # README and LICENSE open with a double click where .txt has an editor. The README is the
  # Windows users' own: plain text with CR LF line ends, which Notepad before Windows 10
  # needs to show its lines.
  configure_file(${PROJECT_SOURCE_DIR}/doc/README-windows.txt.in
                 ${CMAKE_BINARY_DIR}/package/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/package/README.txt DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  include(CPack)
  return()
endif()

include(GNUInstallDirs)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The toolchain behind drive C runs on these, at least at the versions the tests ran on;
# dpkg-shlibdeps adds the libraries the two host programs link. The compiler plugin loads
# only into the GCC release whose headers it was built against, hence the upper bound.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "gcc-arm-none-eabi (>= 15:12.2.rel1-1), gcc-arm-none-eabi (<< 15:12.2.rel2), binutils-arm-none-eabi (>= 2.40-2), picolibc-arm-none-eabi (>= 1.8-1)")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "mgba-qt")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/quorvelgba)
set(packagefiles ${CMAKE_BINARY_DIR}/package)

# The copyright file in Debian's machine-readable format, made from LICENSE: the
# copyright line goes into the header, the permission and warranty text after it becomes
# the Expat licence (Debian's name for the MIT licence), one space in front of each line
# and a lone dot for each empty one.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n+(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE holds no \"Copyright (c) ...\" line followed by the licence")
endif()
set(COPYRIGHT_HOLDERS ${CMAKE_MATCH_1})
set(licence ${CMAKE_MATCH_2})
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " LICENCE_TEXT " ${licence}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in ${packagefiles}/copyright @ONLY)

# A changelog of one entry for this version, compressed as Debian has it (-9n: smallest,
# no time stamp). The date is SOURCE_DATE_EPOCH when set, for reproducible packages.
string(TIMESTAMP CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/cmake/changelog.in ${packagefiles}/changelog @ONLY)
find_program(QUORVELGBA_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${packagefiles}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=${QUORVELGBA_GZIP} -DARGS=-9n -DINPUT=${packagefiles}/changelog
          -DOUTPUT=${packagefiles}/changelog.gz -P ${PROJECT_SOURCE_DIR}/cmake/filter.cmake
  DEPENDS ${packagefiles}/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${packagefiles}/changelog.gz)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${packagefiles}/copyright ${packagefiles}/changelog.gz
  DESTINATION ${docdir})
# lintian takes the ARM start-up objects of the GBA toolchain for a build for the wrong
# machine; they are the cross toolchain's own.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME quorvelgba)

include(CPack)
