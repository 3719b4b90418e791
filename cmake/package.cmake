# The Debian package, made by CPack from a build configured with
# -DVELTA_DEBIAN=ON -DCMAKE_INSTALL_PREFIX=/usr (tests/scripts/release.sh does):
#
#   cmake --build build-deb --target package     ->  velta_<version>_<arch>.deb
#
# With VELTA_DEBIAN the install also holds what Debian's policy asks of a
# package: the manual page compressed, the copyright file and a changelog (changelog.gz: the package is native).
if(VELTA_DEBIAN)
  set(DEBIAN_DOC ${CMAKE_BINARY_DIR}/debian-doc)
  file(MAKE_DIRECTORY ${DEBIAN_DOC})
  configure_file(${CMAKE_SOURCE_DIR}/doc/debian-copyright ${DEBIAN_DOC}/copyright COPYONLY)
  configure_file(${CMAKE_SOURCE_DIR}/doc/debian-changelog ${DEBIAN_DOC}/changelog @ONLY)
  find_program(GZIP gzip REQUIRED)
  add_custom_command(OUTPUT ${DEBIAN_DOC}/velta.6.gz ${DEBIAN_DOC}/changelog.gz
    COMMAND ${GZIP} -9nc ${CMAKE_BINARY_DIR}/velta.6 > ${DEBIAN_DOC}/velta.6.gz
    COMMAND ${GZIP} -9nc ${DEBIAN_DOC}/changelog > ${DEBIAN_DOC}/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/velta.6 ${DEBIAN_DOC}/changelog)
  add_custom_target(debian_doc ALL DEPENDS ${DEBIAN_DOC}/velta.6.gz ${DEBIAN_DOC}/changelog.gz)
  install(FILES ${DEBIAN_DOC}/copyright ${DEBIAN_DOC}/changelog.gz
    DESTINATION share/doc/velta)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "velta developers <velta@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for UCI and xboard interfaces")
set(CPACK_PACKAGE_DESCRIPTION "velta plays and analyses chess for a graphical interface or for a person
at a terminal. It speaks the UCI and xboard protocols and console commands
of its own (perft, an EPD test-suite runner, opening-book import), plays
standard chess and Chess960, ponders, searches on several threads and plays
from its own opening book or from a Polyglot book.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
