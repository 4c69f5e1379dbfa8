# Extracts every text of a text domain to translate into one template, the last
# argument:
#   cmake -DDOMAIN=mirelo|mirelo-ranking -DSOURCE_ROOT=DIR -DXGETTEXT=PATH -DVERSION=V -DBUGS=URL
#         -P ExtractTexts.cmake POT
# mirelo, the game: the texts marked by Tr, TrFormat and TrLater (see
# src/platform/Translation.h, and src/platform/qt/art/TileNames.h for the pictures' words), the
# desktop entry's names, comment and keywords, and the AppStream metadata's name and
# summary (its/metainfo.its).
# mirelo-ranking, the service's pages: the texts marked by PageText, PageFormat and
# PageTextLater (see server/text/PageText.h), and the game's words the pages use.
math(EXPR _last "${CMAKE_ARGC} - 1")
set(_pot "${CMAKE_ARGV${_last}}")
set(_common --from-code=UTF-8 --add-comments=TRANSLATORS: --sort-by-file --package-name=${DOMAIN}
  --package-version=${VERSION} --msgid-bugs-address=${BUGS} --output=${_pot})
if(DOMAIN STREQUAL "mirelo")
  file(GLOB_RECURSE _sources RELATIVE ${SOURCE_ROOT} ${SOURCE_ROOT}/src/*.cpp ${SOURCE_ROOT}/src/*.h)
  # The words of the pictures' names, kept beside the painter.
  list(APPEND _sources src/platform/qt/art/TileNames.h src/platform/qt/art/TileNames.cpp)
  list(SORT _sources)
  list(JOIN _sources "|" _sources)
  # One xgettext run each, its arguments separated by "|".
  set(_runs
    "--language=C++|--keyword|--keyword=Tr|--keyword=TrFormat|--keyword=TrLater|${_sources}"
    "--join-existing|--language=Desktop|--keyword|--keyword=Name|--keyword=GenericName|--keyword=Comment|--keyword=Keywords|packaging/mirelo.desktop.in"
    "--join-existing|--its=po/its/metainfo.its|packaging/mirelo.metainfo.xml.in")
elseif(DOMAIN STREQUAL "mirelo-ranking")
  file(GLOB_RECURSE _sources RELATIVE ${SOURCE_ROOT} ${SOURCE_ROOT}/server/*.cpp ${SOURCE_ROOT}/server/*.h)
  list(SORT _sources)
  list(JOIN _sources "|" _sources)
  set(_runs
    "--language=C++|--keyword|--keyword=PageText|--keyword=PageFormat|--keyword=PageTextLater|--keyword=TrLater|${_sources}|src/levels/Levels.h|src/levels/TimeText.h")
else()
  message(FATAL_ERROR "unknown text domain '${DOMAIN}'")
endif()
foreach(_run ${_runs})
  string(REPLACE "|" ";" _run "${_run}")
  execute_process(COMMAND ${XGETTEXT} ${_common} ${_run} WORKING_DIRECTORY ${SOURCE_ROOT} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
