# The browser's program: numbercubes.js and numbercubes.wasm, the packed
# assets and font (numbercubes.data), and the page beside them, all in the
# build folder's root: that folder is what a static web server serves.
set(nc_page_source "${PROJECT_SOURCE_DIR}/src/platform/web/page")
set(nc_site "${CMAKE_BINARY_DIR}/site")

# The text atlas, baked by the build as on the desktop from the font the page
# packs: the baking program runs in node (emscripten's emulator here). It
# compiles its wasm at once: a node with fetch() cannot fetch a file path.
set(nc_web_atlas "${CMAKE_CURRENT_BINARY_DIR}/${NC_FONT_ATLAS_NAME}")
nc_bake_font_atlas("${NC_DEFAULT_FONT_SOURCE}" "${nc_web_atlas}")
target_link_options(numbercubes-bake-font PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sWASM_ASYNC_COMPILATION=0
  -sEXIT_RUNTIME=1)
get_filename_component(nc_font_folder "${NC_DEFAULT_FONT}" DIRECTORY)

add_executable(numbercubes web_main.cpp)
add_dependencies(numbercubes nc_font_atlas)
nc_link_layers(numbercubes PRIVATE nc_app_session nc_platform_web nc_platform_gl)
set_target_properties(numbercubes PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${nc_site}")
target_link_options(numbercubes PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=32MB
  -sEXPORTED_FUNCTIONS=_main,_nc_page_hidden
  -sMODULARIZE=0
  -sEXIT_RUNTIME=0
  "--preload-file=${PROJECT_SOURCE_DIR}/assets@/assets"
  "--preload-file=${NC_DEFAULT_FONT_SOURCE}@${NC_DEFAULT_FONT}"
  "--preload-file=${nc_web_atlas}@${nc_font_folder}/${NC_FONT_ATLAS_NAME}")
# Assets changed: the data file is packed again.
file(GLOB_RECURSE nc_asset_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/*")
set_property(TARGET numbercubes APPEND PROPERTY LINK_DEPENDS ${nc_asset_files} "${nc_web_atlas}"
  "${PROJECT_SOURCE_DIR}/src/platform/web/storage.js")

# The page, its manifest, icon and service worker. The service worker's
# cache is named after the build, so a new build is fetched, not served stale.
file(GLOB nc_page_files CONFIGURE_DEPENDS "${nc_page_source}/*")
set(nc_page_outputs)
foreach(file IN LISTS nc_page_files)
  get_filename_component(name "${file}" NAME)
  if(name STREQUAL "service-worker.js")
    continue()
  endif()
  add_custom_command(OUTPUT "${nc_site}/${name}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${file}" "${nc_site}/${name}"
    DEPENDS "${file}" VERBATIM)
  list(APPEND nc_page_outputs "${nc_site}/${name}")
endforeach()
add_custom_command(OUTPUT "${nc_site}/service-worker.js"
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${nc_page_source}/service-worker.js -DSITE=${nc_site}
          -DOUTPUT=${nc_site}/service-worker.js -P "${PROJECT_SOURCE_DIR}/cmake/StampServiceWorker.cmake"
  DEPENDS "${nc_page_source}/service-worker.js" numbercubes "${PROJECT_SOURCE_DIR}/cmake/StampServiceWorker.cmake"
  VERBATIM)
add_custom_target(numbercubes_page ALL DEPENDS ${nc_page_outputs} "${nc_site}/service-worker.js")
