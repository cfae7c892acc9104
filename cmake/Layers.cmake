# Each layer is one library. Its headers are reachable as "<layer>/file.h" only
# through a private include folder that holds a link to that layer alone, so a
# layer sees exactly the layers it links to: a lower layer can never include a
# higher one.
set(NC_INCLUDE_ROOT "${CMAKE_BINARY_DIR}/layer-include")

# Layers are ordinary static libraries: each registers its component and
# asset kinds through an explicit function (host::RegisterHostTypes and the
# like) that the program calls, so the linker may drop whatever nothing uses.
# nc_link_layers(<target> <PUBLIC|PRIVATE|INTERFACE> <libraries...>)
function(nc_link_layers target scope)
  target_link_libraries(${target} ${scope} ${ARGN})
endfunction()

# nc_add_layer(<target> <include-name> <source-dir> [DEPENDS targets...])
function(nc_add_layer target include_name source_dir)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${source_dir}/*.cpp")
  set(include_dir "${NC_INCLUDE_ROOT}/${target}")
  if(NOT sources)
    # A layer with no code yet still exposes its headers and dependencies.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${include_dir}")
    nc_link_layers(${target} INTERFACE ${ARG_DEPENDS})
  else()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${include_dir}")
    nc_link_layers(${target} PUBLIC ${ARG_DEPENDS})
  endif()
  get_filename_component(link_parent "${include_dir}/${include_name}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_parent}")
  if(NOT EXISTS "${include_dir}/${include_name}")
    file(CREATE_LINK "${source_dir}" "${include_dir}/${include_name}" SYMBOLIC)
  endif()
endfunction()
