# mirelo_target_bundle(NAME DIR): a target NAME that builds every target defined
# under the source directory DIR, for directories kept out of `all`.
function(_mirelo_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _mirelo_targets_under(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(mirelo_target_bundle name dir)
  _mirelo_targets_under(${CMAKE_CURRENT_SOURCE_DIR}/${dir} targets)
  add_custom_target(${name})
  if(targets)
    add_dependencies(${name} ${targets})
  endif()
endfunction()
