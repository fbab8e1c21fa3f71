# QuorvelGBA - the Windows package, written by `cmake --build <tree> --target package` in a
# Windows build tree: quorvelgba-<version>-win64.zip with quorvelgba.exe, README.txt and
# LICENSE.txt. The Debian package is built from debian/ by dpkg-buildpackage.
# Included last by the top-level CMakeLists, once every install rule is known.
if(NOT WIN32)
  return()
endif()

set(CPACK_PACKAGE_NAME quorvelgba)
set(CPACK_PACKAGE_VERSION ${QUORVELGBA_VERSION})
set(CPACK_PACKAGE_VENDOR "The QuorvelGBA developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "one-step Game Boy Advance ROM builder for homebrew C code")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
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
