# With MIRELO_BUILD_FUZZ, the libraries the fuzz targets exercise are built with
# coverage feedback and the sanitizers. Each such library asks for it in its own
# folder with mirelo_instrument_for_fuzzing(); otherwise it changes nothing.
set(MIRELO_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

function(mirelo_instrument_for_fuzzing target)
  if(MIRELO_BUILD_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link ${MIRELO_SANITIZERS})
    target_link_options(${target} INTERFACE ${MIRELO_SANITIZERS})
  endif()
endfunction()
