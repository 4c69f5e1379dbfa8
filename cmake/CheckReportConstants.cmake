# Stops the configuration with a message that names the fault when the values the
# time report shares with the ranking service break a report. Also run on its own in
# script mode by the tests (tests/report/RunReportConstantChecks.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/LevelCount.cmake)

function(mirelo_check_report_constants MIRELO_RANKING_HOST MIRELO_PASS_ALPHABET MIRELO_LEVEL_KEY_BASE MIRELO_TOTAL_KEY)
  # A host name: dot-separated labels of letters, digits and '-', each starting and
  # ending with a letter or digit, and an optional port. Nothing that could start a
  # user name, a path, a query or a fragment.
  set(_label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
  if(NOT MIRELO_RANKING_HOST MATCHES "^${_label}(\\.${_label})*(:[0-9][0-9]?[0-9]?[0-9]?[0-9]?)?$")
    message(FATAL_ERROR "MIRELO_RANKING_HOST \"${MIRELO_RANKING_HOST}\" is not a bare host name with an optional :port")
  endif()
  # A DNS name has at most 253 characters; the port is not part of it (as in IsBareHost).
  string(REGEX REPLACE ":[0-9]*$" "" _name "${MIRELO_RANKING_HOST}")
  string(LENGTH "${_name}" _length)
  if(_length GREATER 253)
    message(FATAL_ERROR "MIRELO_RANKING_HOST's name is longer than 253 characters")
  endif()
  if(MIRELO_RANKING_HOST MATCHES ":([0-9]+)$")
    if(CMAKE_MATCH_1 LESS 1 OR CMAKE_MATCH_1 GREATER 65535)
      message(FATAL_ERROR "MIRELO_RANKING_HOST has port ${CMAKE_MATCH_1}, not one from 1 to 65535")
    endif()
  endif()

  # The alphabet: the ten digits, the 52 Latin letters and two punctuation marks, all
  # different. The marks are taken from those a URL query carries as they are and
  # that mean nothing in it ('-' '.' '_' '~'): '&', '=', '+' and the like would
  # change what the service reads.
  string(LENGTH "${MIRELO_PASS_ALPHABET}" _length)
  if(NOT _length EQUAL 64)
    message(FATAL_ERROR "MIRELO_PASS_ALPHABET has ${_length} symbols, not 64")
  endif()
  if(NOT MIRELO_PASS_ALPHABET MATCHES "^[-._~0-9A-Za-z]+$")
    message(FATAL_ERROR "MIRELO_PASS_ALPHABET may hold only digits, Latin letters and two of - . _ ~")
  endif()
  set(_seen "")
  foreach(_i RANGE 63)
    string(SUBSTRING "${MIRELO_PASS_ALPHABET}" ${_i} 1 _symbol)
    string(FIND "${_seen}" "${_symbol}" _at)
    if(NOT _at EQUAL -1)
      message(FATAL_ERROR "MIRELO_PASS_ALPHABET holds \"${_symbol}\" more than once")
    endif()
    string(APPEND _seen "${_symbol}")
  endforeach()
  foreach(_symbol 0 1 2 3 4 5 6 7 8 9 A B C D E F G H I J K L M N O P Q R S T U V W X Y Z
          a b c d e f g h i j k l m n o p q r s t u v w x y z)
    string(FIND "${MIRELO_PASS_ALPHABET}" "${_symbol}" _at)
    if(_at EQUAL -1)
      message(FATAL_ERROR "MIRELO_PASS_ALPHABET lacks \"${_symbol}\": it needs all ten digits and 52 Latin letters")
    endif()
  endforeach()

  # The keys: each fits in a byte, the last level's key too, and the total's key is
  # none of the level keys.
  foreach(_name MIRELO_LEVEL_KEY_BASE MIRELO_TOTAL_KEY)
    if(NOT ${_name} MATCHES "^[0-9][0-9]?[0-9]?$" OR ${_name} GREATER 255)
      message(FATAL_ERROR "${_name} \"${${_name}}\" is not a whole number from 0 to 255")
    endif()
  endforeach()
  math(EXPR _lastOffset "${MIRELO_LEVEL_COUNT} - 1")
  math(EXPR _lastLevelKey "${MIRELO_LEVEL_KEY_BASE} + ${_lastOffset}")
  if(_lastLevelKey GREATER 255)
    math(EXPR _highestBase "255 - ${_lastOffset}")
    message(FATAL_ERROR "MIRELO_LEVEL_KEY_BASE ${MIRELO_LEVEL_KEY_BASE} + ${_lastOffset} does not fit in a byte: "
                        "it may be at most ${_highestBase}")
  endif()
  if(NOT MIRELO_TOTAL_KEY LESS MIRELO_LEVEL_KEY_BASE AND NOT MIRELO_TOTAL_KEY GREATER _lastLevelKey)
    message(FATAL_ERROR "MIRELO_TOTAL_KEY ${MIRELO_TOTAL_KEY} is one of the ${MIRELO_LEVEL_COUNT_WORD} level keys "
                        "${MIRELO_LEVEL_KEY_BASE} to ${_lastLevelKey}")
  endif()
endfunction()
