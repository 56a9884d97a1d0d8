# Debian installs its header-only libraries (nlohmann-json, CLI11) for the
# build machine only, under /usr/include beside the C library's headers. A
# cross build finds their package files there all the same, then sees the
# library's own header folder through a folder of the build tree that holds
# nothing else, so that no header of the build machine's C library reaches
# the cross compiler.
#
#   find_build_machine_headers(PACKAGE TARGET HEADER_FOLDER [find_package args...])
function(find_build_machine_headers package target header_folder)
  find_package(${package} ${ARGN} REQUIRED CONFIG NO_CMAKE_FIND_ROOT_PATH)
  get_target_property(folders ${target} INTERFACE_INCLUDE_DIRECTORIES)
  set(found "")
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY ${folder}/${header_folder})
      set(found ${folder}/${header_folder})
      break()
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${package}: no folder ${header_folder}/ in ${folders}")
  endif()
  set(own ${CMAKE_BINARY_DIR}/build-machine-headers/${package})
  file(REMOVE_RECURSE ${own})
  file(MAKE_DIRECTORY ${own})
  file(CREATE_LINK ${found} ${own}/${header_folder} SYMBOLIC)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${own})
  message(STATUS "${package} ${${package}_VERSION}: headers of the build machine, ${found}")
endfunction()
