# mirelo_text_domain(DOMAIN PREFIX [install options...])
#
# One text domain's catalogues, from the LINGUAS and LANG.po beside the calling
# CMakeLists.txt: each built with msgfmt --check to
# locale/LANG/LC_MESSAGES/DOMAIN.mo beside the programs (target PREFIX_catalogues,
# built by default) and installed under share/locale with the install options given.
# PREFIX_pot extracts the texts to DOMAIN.pot there, PREFIX_update_po merges that
# into every LANG.po. Sets PREFIX_LINGUAS and PREFIX_EXTRACT_TEXTS_COMMAND (the
# extraction the catalogue test repeats), upper case, in the caller's scope.
function(mirelo_text_domain domain prefix)
  string(TOUPPER ${prefix} _var)
  # A language added to LINGUAS configures again, so its catalogue is built.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LINGUAS)
  file(STRINGS LINGUAS _linguas REGEX "^[^#]")
  file(RELATIVE_PATH _pot ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${domain}.pot)

  set(_catalogues)
  foreach(lang ${_linguas})
    set(_mo ${MIRELO_LOCALE_BUILD_DIR}/${lang}/LC_MESSAGES/${domain}.mo)
    add_custom_command(
      OUTPUT ${_mo}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${MIRELO_LOCALE_BUILD_DIR}/${lang}/LC_MESSAGES
      COMMAND ${GETTEXT_MSGFMT_EXECUTABLE} --check -o ${_mo} ${CMAKE_CURRENT_SOURCE_DIR}/${lang}.po
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${lang}.po
      COMMENT "Building the ${lang} message catalogue of ${domain}"
      VERBATIM)
    list(APPEND _catalogues ${_mo})
    install(FILES ${_mo} DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES ${ARGN})
  endforeach()
  add_custom_target(${prefix}_catalogues ALL DEPENDS ${_catalogues})

  set(_extract ${CMAKE_COMMAND} -DDOMAIN=${domain} -DSOURCE_ROOT=${PROJECT_SOURCE_DIR}
      -DXGETTEXT=${MIRELO_XGETTEXT} -DVERSION=${PROJECT_VERSION} -DBUGS=${MIRELO_HOMEPAGE}
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ExtractTexts.cmake)
  add_custom_target(${prefix}_pot
    COMMAND ${_extract} ${CMAKE_CURRENT_SOURCE_DIR}/${domain}.pot
    COMMENT "Extracting the texts to translate to ${_pot}"
    VERBATIM)
  set(_merges)
  foreach(lang ${_linguas})
    list(APPEND _merges COMMAND ${GETTEXT_MSGMERGE_EXECUTABLE} --quiet --update --backup=none
         ${CMAKE_CURRENT_SOURCE_DIR}/${lang}.po ${CMAKE_CURRENT_SOURCE_DIR}/${domain}.pot)
  endforeach()
  add_custom_target(${prefix}_update_po ${_merges} DEPENDS ${prefix}_pot
    COMMENT "Merging ${_pot} into its catalogues" VERBATIM)

  set(${_var}_LINGUAS ${_linguas} PARENT_SCOPE)
  set(${_var}_EXTRACT_TEXTS_COMMAND ${_extract} PARENT_SCOPE)
endfunction()
