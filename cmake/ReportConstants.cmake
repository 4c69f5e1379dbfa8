# What the time report shares with the ranking service: the service's host, the
# order of the 64 symbols of the check token and the two keys. They are constants
# of the program, fixed when it is built, and checked here so that a wrong value
# stops the build with a message that names it. One generated header carries them
# to the game and to the service alike.

set(MIRELO_RANKING_HOST "ranking.mirelo.example" CACHE STRING
  "Host (and optional :port) of the ranking service the time report opens")
set(MIRELO_PASS_ALPHABET "3qMDvT9xHakXbcC87AnPEQjNdeLWtifJzOg62F0Umr4h-1opIBy_5uRlZSwVsGKY" CACHE STRING
  "The 64 symbols of the report's check token, in the order the ranking service uses")
set(MIRELO_LEVEL_KEY_BASE "90" CACHE STRING
  "Key of level 1 in the check token; each further level takes the next value")
set(MIRELO_TOTAL_KEY "195" CACHE STRING
  "Key of the total of all levels in the check token")

include(${CMAKE_CURRENT_LIST_DIR}/CheckReportConstants.cmake)
mirelo_check_report_constants("${MIRELO_RANKING_HOST}" "${MIRELO_PASS_ALPHABET}" "${MIRELO_LEVEL_KEY_BASE}"
                              "${MIRELO_TOTAL_KEY}")

# Written as decimal numbers without leading zeros, so C++ does not read them as octal.
math(EXPR MIRELO_LEVEL_KEY_BASE_VALUE "${MIRELO_LEVEL_KEY_BASE}")
math(EXPR MIRELO_TOTAL_KEY_VALUE "${MIRELO_TOTAL_KEY}")
configure_file(${PROJECT_SOURCE_DIR}/src/report/ReportConstants.h.in
               ${PROJECT_BINARY_DIR}/generated/report/ReportConstants.h @ONLY)
add_library(mirelo_report_constants INTERFACE)
target_include_directories(mirelo_report_constants INTERFACE
  ${PROJECT_BINARY_DIR}/generated ${PROJECT_SOURCE_DIR}/src)
