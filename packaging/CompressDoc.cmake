# Run by the build: writes OUT, IN compressed with gzip -9n (no name and no time
# in the header, as Debian wants); with SCDOC, IN is first turned into roff,
# dated EPOCH (seconds since 1970).
if(SCDOC)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${EPOCH} ${SCDOC}
    INPUT_FILE ${IN} OUTPUT_FILE ${OUT}.roff COMMAND_ERROR_IS_FATAL ANY)
  set(IN ${OUT}.roff)
endif()
execute_process(COMMAND gzip -9n --stdout ${IN} OUTPUT_FILE ${OUT} COMMAND_ERROR_IS_FATAL ANY)
