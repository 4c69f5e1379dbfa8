# The number of levels, read from their one home (src/levels/LevelCount.h), for the
# checks the build makes before any compiler runs. Sets MIRELO_LEVEL_COUNT and
# MIRELO_LEVEL_COUNT_WORD (the count in English words, for messages).
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../src/levels/LevelCount.h _mireloCountLine
     REGEX "^inline constexpr int kLevelCount = [0-9]+")
if(NOT _mireloCountLine MATCHES "= ([0-9]+)")
  message(FATAL_ERROR "src/levels/LevelCount.h no longer says \"inline constexpr int kLevelCount = N;\"")
endif()
set(MIRELO_LEVEL_COUNT ${CMAKE_MATCH_1})
set(_mireloWords one two three four five six seven eight nine ten)
list(LENGTH _mireloWords _mireloWordCount)
if(MIRELO_LEVEL_COUNT GREATER 0 AND NOT MIRELO_LEVEL_COUNT GREATER _mireloWordCount)
  math(EXPR _mireloAt "${MIRELO_LEVEL_COUNT} - 1")
  list(GET _mireloWords ${_mireloAt} MIRELO_LEVEL_COUNT_WORD)
else()
  set(MIRELO_LEVEL_COUNT_WORD ${MIRELO_LEVEL_COUNT})
endif()
# A new count configures the build again.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../src/levels/LevelCount.h)
endif()
