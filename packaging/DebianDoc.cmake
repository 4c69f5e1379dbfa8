# The documentation every Debian package carries, built from the sources here:
# manual pages written in scdoc, and per package the machine-readable copyright
# file and the changelog, compressed as Debian ships them (gzip -9n).

find_program(MIRELO_SCDOC scdoc REQUIRED)
set(_debian ${CMAKE_CURRENT_LIST_DIR}/debian)
set(_compress ${CMAKE_CURRENT_LIST_DIR}/CompressDoc.cmake)

# The changelog's newest entry is the release being built: the package's version
# and the date the manual pages carry, whatever day they are built.
file(STRINGS ${_debian}/changelog _newest LIMIT_COUNT 1)
if(NOT _newest MATCHES "^mirelo \\(([^)]+)\\) ")
  message(FATAL_ERROR "packaging/debian/changelog does not begin with an entry of mirelo: ${_newest}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "the newest entry of packaging/debian/changelog is ${CMAKE_MATCH_1}, the project is "
    "${PROJECT_VERSION}: add an entry for this release")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_debian}/changelog)
file(STRINGS ${_debian}/changelog _signature REGEX "^ -- .*>  " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*>  " "" _released "${_signature}")
find_program(MIRELO_DATE date)
execute_process(COMMAND ${MIRELO_DATE} -u -d "${_released}" +%s
  OUTPUT_VARIABLE MIRELO_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

configure_file(${_debian}/copyright.in copyright @ONLY)
# Every entry signed by the maintainer the build names; read at configure time, so
# an edited changelog configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_debian}/changelog)
file(READ ${_debian}/changelog _changelog)
string(REGEX REPLACE "\n -- [^\n]*>  " "\n -- ${MIRELO_MAINTAINER}  " _changelog "${_changelog}")
set(_signed ${CMAKE_CURRENT_BINARY_DIR}/changelog)
set(_written "")
if(EXISTS ${_signed})
  file(READ ${_signed} _written)
endif()
if(NOT _written STREQUAL _changelog)
  file(WRITE ${_signed} "${_changelog}")
endif()
add_custom_command(OUTPUT changelog.gz
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_BINARY_DIR}/changelog -DOUT=changelog.gz -P ${_compress}
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog ${_compress}
  COMMENT "Compressing the changelog" VERBATIM)
add_custom_target(mirelo_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)

# mirelo_man_page(SOURCE COMPONENT [EXCLUDE_FROM_ALL]): SOURCE is NAME.SECTION.scd,
# with @VARIABLES@ of the build; installed as share/man/manSECTION/NAME.SECTION.gz.
function(mirelo_man_page source component)
  get_filename_component(page ${source} NAME_WLE)
  string(REGEX REPLACE "^.*\\." "" section ${page})
  configure_file(${source} ${page}.scd @ONLY)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${page}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DSCDOC=${MIRELO_SCDOC} -DEPOCH=${MIRELO_RELEASE_EPOCH}
            -DIN=${CMAKE_CURRENT_BINARY_DIR}/${page}.scd -DOUT=${out} -P ${_compress}
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${page}.scd ${_compress}
    COMMENT "Writing the manual page ${page}" VERBATIM)
  string(REPLACE "." "_" target ${page})
  add_custom_target(man_${target} ALL DEPENDS ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component} ${ARGN})
endfunction()

# mirelo_package_doc(PACKAGE COMPONENT [EXCLUDE_FROM_ALL]): the copyright file and
# the changelog in share/doc/PACKAGE.
function(mirelo_package_doc package component)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component} ${ARGN})
endfunction()
