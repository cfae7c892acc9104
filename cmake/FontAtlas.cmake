# The game's text atlas, baked by the build so that the game loads it instead
# of baking it at every start: the baking program (tools/), built for the
# build's target, and the nc_font_atlas target that runs it on `font` to make
# `output`. A browser build adds the link options that run the program in
# node.
function(nc_bake_font_atlas font output)
  add_executable(numbercubes-bake-font "${PROJECT_SOURCE_DIR}/tools/numbercubes_bake_font.cpp")
  nc_link_layers(numbercubes-bake-font PRIVATE nc_platform_gl)
  add_custom_command(OUTPUT "${output}"
    COMMAND numbercubes-bake-font "${font}" "${output}"
    DEPENDS numbercubes-bake-font "${font}"
    COMMENT "Baking the text atlas" VERBATIM)
  add_custom_target(nc_font_atlas ALL DEPENDS "${output}")
endfunction()
