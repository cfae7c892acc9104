# Installing and packaging: `cmake --install` lays the game out as a Linux
# game (programs in bin, assets in share/numbercubes, the desktop entry, icons,
# AppStream metadata and man pages), and CPack turns that layout into a .deb.
# The folders under the prefix are GNUInstallDirs' defaults; the module itself
# is not included, since it also caches absolute system folders (/usr/include)
# that the build never reads.
set(NC_INSTALL_DATADIR share)
set(NC_INSTALL_MANDIR share/man)

set(NC_RELEASE_DATE "2027-01-03")
set(NC_RELEASE_DATE_RFC2822 "Sun, 03 Jan 2027 00:00:00 +0000")
set(NC_PACKAGE_MAINTAINER "Number Cubes developers <maintainers@numbercubes.invalid>"
    CACHE STRING "The package's maintainer, as Debian writes it: Name <address>")

# The programs go where Debian puts a game's programs (set
# NC_INSTALL_GAMESDIR=bin for a prefix whose games folder is not on PATH,
# such as ~/.local). They find the assets at <their folder>/../share/numbercubes/assets.
set(NC_INSTALL_GAMESDIR games CACHE STRING "Folder under the prefix for the game's programs")
install(TARGETS numbercubes numbercubes-levels RUNTIME DESTINATION ${NC_INSTALL_GAMESDIR})
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/" DESTINATION ${NC_INSTALL_DATADIR}/numbercubes/assets)

set(nc_packaging "${PROJECT_SOURCE_DIR}/packaging")
set(nc_generated "${CMAKE_BINARY_DIR}/packaging")
install(FILES "${nc_packaging}/numbercubes.desktop" DESTINATION ${NC_INSTALL_DATADIR}/applications)
install(FILES "${nc_packaging}/numbercubes.svg" DESTINATION ${NC_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
configure_file("${nc_packaging}/numbercubes.metainfo.xml.in" "${nc_generated}/numbercubes.metainfo.xml" @ONLY)
install(FILES "${nc_generated}/numbercubes.metainfo.xml" DESTINATION ${NC_INSTALL_DATADIR}/metainfo)

# The icon's bitmap sizes, drawn from the SVG.
set(nc_packaging_outputs "")
foreach(size IN ITEMS 48 64 128 256)
  set(png "${nc_generated}/icons/${size}x${size}/numbercubes.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${nc_generated}/icons/${size}x${size}"
    COMMAND "${NC_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${nc_packaging}/numbercubes.svg"
    DEPENDS "${nc_packaging}/numbercubes.svg" VERBATIM)
  list(APPEND nc_packaging_outputs "${png}")
  install(FILES "${png}" DESTINATION ${NC_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Man pages from each program's own --help and --version, so they say what
# the command line does.
# nc_add_man_page(<target> <section> <name line>)
function(nc_add_man_page target section name_line)
  set(page "${nc_generated}/${target}.${section}")
  add_custom_command(OUTPUT "${page}.gz"
    COMMAND "${NC_HELP2MAN}" --no-info --section=${section} --name=${name_line}
            --source=numbercubes --output=${page} $<TARGET_FILE:${target}>
    COMMAND "${NC_GZIP}" -9nf "${page}"
    DEPENDS ${target} VERBATIM)
  set(nc_packaging_outputs ${nc_packaging_outputs} "${page}.gz" PARENT_SCOPE)
  install(FILES "${page}.gz" DESTINATION ${NC_INSTALL_MANDIR}/man${section})
endfunction()
nc_add_man_page(numbercubes 6 "swipe your cube, eat the smaller numbers")
nc_add_man_page(numbercubes-levels 1 "prove Number Cubes levels winnable")

# What a Debian package carries beside the program.
configure_file("${nc_packaging}/changelog.in" "${nc_generated}/changelog" @ONLY)
add_custom_command(OUTPUT "${nc_generated}/changelog.gz"
  COMMAND "${NC_GZIP}" -9nkf "${nc_generated}/changelog"
  DEPENDS "${nc_generated}/changelog" VERBATIM)
list(APPEND nc_packaging_outputs "${nc_generated}/changelog.gz")
install(FILES "${nc_generated}/changelog.gz" "${nc_packaging}/copyright"
        DESTINATION ${NC_INSTALL_DATADIR}/doc/numbercubes)

add_custom_target(nc_packaging_files ALL DEPENDS ${nc_packaging_outputs})

# cpack -G DEB (./scripts/package): the dependencies come from the linked
# libraries (dpkg-shlibdeps), plus the font the renderer loads by path.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME numbercubes)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${NC_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${NC_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game: swipe your cube, eat the smaller numbers")
# The synopsis is the summary; CPack indents these lines as Debian's
# extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A board of cubes lies on a grid: swipe, and your cube slides until a wall
stops it. Every number cube in its path is eaten by yours when its number is
not greater than yours, or eats yours when it is. Eat every number cube to
win the level. A tutorial and 24 levels teach adders, multipliers and
dividers; the level checker numbercubes-levels proves levels winnable.")
include(CPack)
