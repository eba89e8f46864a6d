# The content of a cross build. The generators (artgen, soundgen) have to run on the build
# machine, so a cross build takes them and what they made from a native build of the same tree
# (SEABRISK_HOST_BUILD): the generated files are copied into this build's Resources (the hand-
# written ones are copied from the source tree as in any build), and the host programs are
# linked in at the places a native build has them, so the tests that run a generator again
# compare its output with the very files this build's programs read.
if(NOT SEABRISK_HOST_BUILD)
  message(FATAL_ERROR "A cross build needs -DSEABRISK_HOST_BUILD=<a native build of this tree> "
                      "for its content (scripts/test-arm64 makes one)")
endif()
get_filename_component(SEABRISK_HOST_BUILD "${SEABRISK_HOST_BUILD}" ABSOLUTE BASE_DIR ${CMAKE_BINARY_DIR})
set(host_artgen ${SEABRISK_HOST_BUILD}/tools/artgen/artgen)
set(host_soundgen ${SEABRISK_HOST_BUILD}/tools/soundgen/soundgen)
foreach(f ${host_artgen} ${host_soundgen} ${SEABRISK_HOST_BUILD}/tools/artgen/artgen.stamp)
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "${f} is missing: build ${SEABRISK_HOST_BUILD} natively first")
  endif()
endforeach()

# The host's artgen as a target of this build (the launcher icons of packaging/ are drawn by it).
add_executable(artgen IMPORTED GLOBAL)
set_target_properties(artgen PROPERTIES IMPORTED_LOCATION ${host_artgen})

set(stamp ${CMAKE_CURRENT_BINARY_DIR}/host_content.stamp)
add_custom_command(OUTPUT ${stamp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SEABRISK_RESOURCES_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/artgen ${CMAKE_CURRENT_BINARY_DIR}/soundgen
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${SEABRISK_HOST_BUILD}/Resources ${SEABRISK_RESOURCES_DIR}
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${host_artgen} ${CMAKE_CURRENT_BINARY_DIR}/artgen/artgen
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${host_soundgen} ${CMAKE_CURRENT_BINARY_DIR}/soundgen/soundgen
  COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
  DEPENDS ${host_artgen} ${host_soundgen} ${SEABRISK_HOST_BUILD}/tools/artgen/artgen.stamp
  COMMENT "Taking the generated content from the native build ${SEABRISK_HOST_BUILD}"
  VERBATIM)
# The names a native build gives its generator runs, for the targets that wait on them.
add_custom_target(artgen_run DEPENDS ${stamp})
add_dependencies(artgen_run resources_copy)  # one writer at a time for the hand-written files
add_custom_target(sounds DEPENDS artgen_run)
add_dependencies(content artgen_run sounds)
