# Every system library the build reads is looked for here, at configure time,
# so a missing one stops the configure step with the Debian package to install
# rather than surfacing later as a compile or link error. scripts/deps.sh
# installs the same packages.

# nc_missing(<what> <debian-package>): stops the configure step, naming the
# package that brings <what>.
function(nc_missing what debian_package)
  message(FATAL_ERROR
    "${what} was not found: install the Debian package ${debian_package} "
    "(scripts/deps.sh installs every package the build needs).")
endfunction()

# nc_require_program(<variable> <program> <debian-package> [SYSTEM]): sets
# NC_<variable> to the program's path; SYSTEM looks in /usr/bin alone (for
# tools that must be Debian's own, not another copy on the PATH).
function(nc_require_program variable program debian_package)
  if("SYSTEM" IN_LIST ARGN)
    find_program(NC_${variable} ${program} PATHS /usr/bin NO_DEFAULT_PATH)
    set(shown "/usr/bin/${program}")
  else()
    find_program(NC_${variable} ${program})
    set(shown "${program}")
  endif()
  if(NOT NC_${variable})
    nc_missing("${shown}" ${debian_package})
  endif()
endfunction()

# nc_require_package(<debian-package> <find_package arguments...>)
macro(nc_require_package debian_package name)
  find_package(${name} ${ARGN} QUIET)
  if(NOT ${name}_FOUND)
    nc_missing("${name}" ${debian_package})
  endif()
endmacro()

# nc_require_header(<variable> <header> <debian-package>): sets <variable> to
# the header's full path (a file, not a shared folder such as /usr/include, so
# the path names the package that owns it).
function(nc_require_header variable header debian_package)
  find_file(${variable} "${header}")
  if(NOT ${variable})
    nc_missing("${header}" ${debian_package})
  endif()
endfunction()

# nc_require_library(<target> <library> <debian-package>): an interface
# target <target> linking lib<library>, found by its own file.
function(nc_require_library target library debian_package)
  find_library(NC_${target}_LIBRARY ${library})
  if(NOT NC_${target}_LIBRARY)
    nc_missing("lib${library}" ${debian_package})
  endif()
  add_library(${target} INTERFACE)
  target_link_libraries(${target} INTERFACE "${NC_${target}_LIBRARY}")
endfunction()

# nc_require_target(<target> <debian-package>): for packages whose targets
# come with another package's CMake file (gmock with GTest).
function(nc_require_target target debian_package)
  if(NOT TARGET ${target})
    nc_missing("${target}" ${debian_package})
  endif()
endfunction()

# The host layer.
nc_require_package(nlohmann-json3-dev nlohmann_json 3.10)
nc_require_package(libfmt-dev fmt)
nc_require_package(libspdlog-dev spdlog)
nc_require_package(libglm-dev glm)
# zlib: the CRC-32 of the preference journal's records. Found by its own
# files (its CMake module would name /usr/include, which names no package).
nc_require_header(NC_ZLIB_HEADER zlib.h zlib1g-dev)
nc_require_library(nc_zlib z zlib1g-dev)
# The preference store's writer thread.
find_package(Threads REQUIRED)
# tweeny is headers only, with no CMake or pkg-config file.
nc_require_header(NC_TWEENY_EASING_HEADER tweeny/easing.h libtweeny-dev)
get_filename_component(nc_tweeny_include_dir "${NC_TWEENY_EASING_HEADER}" DIRECTORY)
get_filename_component(nc_tweeny_include_dir "${nc_tweeny_include_dir}" DIRECTORY)
add_library(nc_tweeny INTERFACE)
target_include_directories(nc_tweeny SYSTEM INTERFACE "${nc_tweeny_include_dir}")

# The command line of the app.
nc_require_package(libcli11-dev CLI11)

# The desktop front end.
if(NC_BUILD_FRONTEND)
  nc_require_package(libsdl2-dev SDL2 CONFIG)
  nc_require_package(pkg-config PkgConfig)
  pkg_check_modules(EPOXY QUIET IMPORTED_TARGET epoxy)
  if(NOT EPOXY_FOUND)
    nc_missing("epoxy" libepoxy-dev)
  endif()
  # stb: the TrueType rasteriser, the rectangle packer and the PNG writer;
  # libstb.so holds their implementations.
  pkg_check_modules(STB QUIET IMPORTED_TARGET stb)
  if(NOT STB_FOUND)
    nc_missing("stb" libstb-dev)
  endif()
  nc_require_header(NC_STB_TRUETYPE_HEADER stb/stb_truetype.h libstb-dev)
  # The font the renderer draws text with.
  find_file(NC_DEFAULT_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
  if(NOT NC_DEFAULT_FONT)
    nc_missing("DejaVuSans.ttf" fonts-dejavu-core)
  endif()
  if(NC_BUILD_TESTS)
    # The window test runs an X server of its own and drives it with xdotool.
    nc_require_program(XVFB Xvfb xvfb)
    nc_require_program(XAUTH xauth xauth)
    nc_require_program(XDOTOOL xdotool xdotool)
  endif()
endif()

if(NC_BUILD_TESTS)
  # The browser build's tests: emscripten builds it, Debian's python3 (with
  # python3-websocket) drives Debian's chromium over the DevTools protocol.
  # emscripten links with the wasm-ld of /usr/bin (its configuration's LLVM_ROOT).
  nc_require_program(EMCC emcc emscripten SYSTEM)
  nc_require_program(WASM_LD wasm-ld lld SYSTEM)
  nc_require_program(CHROMIUM chromium chromium SYSTEM)
  nc_require_program(DEBIAN_PYTHON3 python3 python3 SYSTEM)
  if(NOT EXISTS /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
    nc_missing("emscripten's CMake toolchain" emscripten)
  endif()
  # emscripten's JavaScript optimizer reads it (NODE_PATH=/usr/share/nodejs).
  if(NOT EXISTS /usr/share/nodejs/acorn/package.json)
    nc_missing("acorn (in /usr/share/nodejs)" node-acorn)
  endif()
  execute_process(COMMAND "${NC_DEBIAN_PYTHON3}" -c "import websocket" RESULT_VARIABLE nc_websocket_missing
                  OUTPUT_QUIET ERROR_QUIET)
  if(nc_websocket_missing)
    nc_missing("python3's websocket module" python3-websocket)
  endif()
  nc_require_package(libgtest-dev GTest)
  nc_require_target(GTest::gmock libgmock-dev)
endif()
if(NC_BUILD_BENCHMARKS)
  nc_require_package(libbenchmark-dev benchmark)
  # The peers some benchmarks are measured beside: SQLite for durable
  # preference commits, Boost.Signals2 (headers only) for the event bus.
  # Found by their own files (their CMake modules would name /usr/include,
  # which names no package).
  nc_require_header(NC_SQLITE3_HEADER sqlite3.h libsqlite3-dev)
  nc_require_library(nc_sqlite3 sqlite3 libsqlite3-dev)
  nc_require_header(NC_BOOST_SIGNALS2_HEADER boost/signals2.hpp libboost-dev)
  add_library(nc_boost_signals2 INTERFACE)  # headers only, in the default include path
endif()

# Installing: the icon's PNG sizes (rsvg-convert), the man pages (help2man),
# compressed as Debian wants them; the packaging test's .deb needs
# dpkg-shlibdeps for its dependencies.
find_program(NC_GZIP gzip REQUIRED)
nc_require_program(RSVG_CONVERT rsvg-convert librsvg2-bin)
nc_require_program(HELP2MAN help2man help2man)
if(NC_BUILD_TESTS)
  nc_require_program(DPKG_SHLIBDEPS dpkg-shlibdeps dpkg-dev)
endif()
