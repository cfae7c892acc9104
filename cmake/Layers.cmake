# Each layer is one library. Its headers are reachable as "<layer>/file.h" only
# through a private include folder that holds a link to that layer alone, so a
# layer sees exactly the layers it links to: a lower layer can never include a
# higher one.
set(NC_INCLUDE_ROOT "${CMAKE_BINARY_DIR}/layer-include")

# Layers are static libraries whose types register themselves with the asset
# loader from static initialisers; nothing else refers to those object files,
# so every link of a layer takes the whole archive. Every link of a layer must
# go through this function (mixing plain and whole-archive links of one
# library is an error in CMake).
# nc_link_layers(<target> <PUBLIC|PRIVATE|INTERFACE> <libraries...>)
function(nc_link_layers target scope)
  foreach(library IN LISTS ARGN)
    if(library MATCHES "^nc_(host|framework|game|platform_gl|platform_sdl)$")
      target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
    else()
      target_link_libraries(${target} ${scope} ${library})
    endif()
  endforeach()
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
