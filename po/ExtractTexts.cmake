# Extracts every text to translate into one template, the last argument:
#   cmake -DSOURCE_ROOT=DIR -DXGETTEXT=PATH -DVERSION=V -DBUGS=URL -P ExtractTexts.cmake POT
# The game's texts are marked by the keywords Tr, TrFormat and TrLater (see
# src/platform/Translation.h); the desktop entry gives its names, comment and
# keywords, the AppStream metadata its name and summary (its/metainfo.its).
math(EXPR _last "${CMAKE_ARGC} - 1")
set(_pot "${CMAKE_ARGV${_last}}")
file(GLOB_RECURSE _sources RELATIVE ${SOURCE_ROOT} ${SOURCE_ROOT}/src/*.cpp ${SOURCE_ROOT}/src/*.h)
list(SORT _sources)
set(_common --from-code=UTF-8 --add-comments=TRANSLATORS: --sort-by-file --package-name=mirelo
  --package-version=${VERSION} --msgid-bugs-address=${BUGS} --output=${_pot})
foreach(_run
    "--language=C++;--keyword;--keyword=Tr;--keyword=TrFormat;--keyword=TrLater;${_sources}"
    "--join-existing;--language=Desktop;--keyword;--keyword=Name;--keyword=GenericName;--keyword=Comment;--keyword=Keywords;packaging/mirelo.desktop.in"
    "--join-existing;--its=po/its/metainfo.its;packaging/mirelo.metainfo.xml.in")
  execute_process(COMMAND ${XGETTEXT} ${_common} ${_run} WORKING_DIRECTORY ${SOURCE_ROOT} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
