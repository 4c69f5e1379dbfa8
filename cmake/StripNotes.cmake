# mirelo_install_strip_notes(FILE COMPONENT [EXCLUDE_FROM_ALL]): when an install
# strips (cmake --install --strip, or CPack), also drops the sections .comment and
# .note of the installed program FILE (relative to the prefix), as Debian's
# dh_strip does: they hold the compiler's name and version, nothing the program uses.
function(mirelo_install_strip_notes file component)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\" COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT ${component} ${ARGN})
endfunction()
