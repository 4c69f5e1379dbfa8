# Runs the configure-time checks of the built-in report values on the values given
# with -DHOST= -DALPHABET= -DBASE= -DTOTAL=, as `cmake -P` would at configuration.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckReportConstants.cmake)
mirelo_check_report_constants("${HOST}" "${ALPHABET}" "${BASE}" "${TOTAL}")
message(STATUS "report constants accepted")
