# Debian's hardening flags, as dpkg-buildflags gives them to every package:
# fortified libc calls, the stack protector, format-string checks, and a
# relocation table made read-only and bound at start (relro, bind-now).
# Optimisation and debug information stay the build type's.
find_program(MIRELO_DPKG_BUILDFLAGS dpkg-buildflags)
option(MIRELO_HARDENING "Build with Debian's hardening flags (needs dpkg-buildflags)" ON)

if(MIRELO_HARDENING AND MIRELO_DPKG_BUILDFLAGS)
  set(_env DEB_BUILD_MAINT_OPTIONS=hardening=+all\ reproducible=-all "DEB_CXXFLAGS_MAINT_STRIP=-g -O2")
  foreach(_kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${_env} ${MIRELO_DPKG_BUILDFLAGS} --get ${_kind}
      OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(_flags UNIX_COMMAND "${_flags}")
    set(_hardening_${_kind} ${_flags})
  endforeach()
  # _FORTIFY_SOURCE works only when the compiler optimises (older C libraries warn
  # otherwise, and warnings are errors here): the optimising build types get it.
  set(_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  foreach(_flag ${_hardening_CPPFLAGS})
    if(_flag MATCHES "^-D_FORTIFY_SOURCE")
      add_compile_options($<${_optimised}:${_flag}>)
    else()
      add_compile_options(${_flag})
    endif()
  endforeach()
  add_compile_options(${_hardening_CXXFLAGS})
  add_link_options(${_hardening_LDFLAGS})
  list(JOIN _hardening_CPPFLAGS " " _cpp)
  list(JOIN _hardening_CXXFLAGS " " _cxx)
  list(JOIN _hardening_LDFLAGS " " _ld)
  message(STATUS "Hardening flags from dpkg-buildflags: ${_cpp} ${_cxx} ${_ld}")
elseif(MIRELO_HARDENING)
  message(STATUS "dpkg-buildflags not found: built without Debian's hardening flags")
endif()
