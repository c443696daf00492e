# Each library sees only the folders of its own layer (see ARCHITECTURE.md). Sources include
# headers by their path from the repository root ("protocol/Frames.h"); instead of the root
# itself, a target gets an include folder of its own in the build tree that holds links to just
# the folders (or single headers) it offers. A target reaches another layer's headers only by
# linking that layer's library, so an include that the layer table forbids does not compile.
#
#   trelmo_expose(TARGET path...)   path: a folder or header, relative to the repository root
#
# Where the file system cannot make symbolic links (Windows without developer mode), the target
# falls back to the repository root; scripts/check-includes.sh still checks every include.
function(trelmo_expose target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  set(linked TRUE)
  foreach(path IN LISTS ARGN)
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} RESULT failed SYMBOLIC)
    if(failed)
      set(linked FALSE)
    endif()
  endforeach()
  if(NOT linked)
    message(STATUS "${target}: no symbolic links here; the repository root is its include folder")
    set(root ${PROJECT_SOURCE_DIR})
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  elseif(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
