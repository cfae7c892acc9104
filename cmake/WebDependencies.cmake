# The libraries of the browser build (em++, emscripten's toolchain file).
# Only header-only Debian libraries serve there, each reached through a
# folder of links to its own include folder: /usr/include itself on the
# include path would hide emscripten's system headers behind the desktop's.
# No emscripten "ports" (they download at build time) and no zlib.
# scripts/deps.sh installs the packages (NC_WEB_PACKAGES).

set(NC_WEB_HEADER_LINKS "${CMAKE_BINARY_DIR}/web-system-include")
file(MAKE_DIRECTORY "${NC_WEB_HEADER_LINKS}")

# nc_web_header_folder(<name> <debian-package>): links /usr/include/<name>
# into the folder of links, or stops the configure step naming the package.
function(nc_web_header_folder name debian_package)
  set(folder "/usr/include/${name}")
  if(NOT IS_DIRECTORY "${folder}")
    message(FATAL_ERROR
      "${folder} was not found: install the Debian package ${debian_package} "
      "(scripts/deps.sh installs every package the build needs).")
  endif()
  if(NOT EXISTS "${NC_WEB_HEADER_LINKS}/${name}")
    file(CREATE_LINK "${folder}" "${NC_WEB_HEADER_LINKS}/${name}" SYMBOLIC)
  endif()
endfunction()

nc_web_header_folder(nlohmann nlohmann-json3-dev)
nc_web_header_folder(fmt libfmt-dev)
nc_web_header_folder(spdlog libspdlog-dev)
nc_web_header_folder(glm libglm-dev)
nc_web_header_folder(tweeny libtweeny-dev)
nc_web_header_folder(stb libstb-dev)
nc_web_header_folder(CLI libcli11-dev)

add_library(nc_web_headers INTERFACE)
target_include_directories(nc_web_headers SYSTEM INTERFACE "${NC_WEB_HEADER_LINKS}")

# The targets the desktop's packages give, by the same names.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_link_libraries(nlohmann_json::nlohmann_json INTERFACE nc_web_headers)
add_library(fmt::fmt INTERFACE IMPORTED)
target_link_libraries(fmt::fmt INTERFACE nc_web_headers)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_link_libraries(spdlog::spdlog INTERFACE fmt::fmt)
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_HEADER_ONLY SPDLOG_FMT_EXTERNAL SPDLOG_NO_THREAD_ID)
add_library(glm::glm INTERFACE IMPORTED)
target_link_libraries(glm::glm INTERFACE nc_web_headers)
add_library(nc_tweeny INTERFACE)
target_link_libraries(nc_tweeny INTERFACE nc_web_headers)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_link_libraries(CLI11::CLI11 INTERFACE nc_web_headers)
# Present on the desktop only; empty here so the layers link the same list.
add_library(nc_zlib INTERFACE)
add_library(Threads::Threads INTERFACE IMPORTED)

# The renderer's GL: the browser's WebGL 2, as OpenGL ES 3.0.
add_library(nc_web_gl INTERFACE)
target_link_options(nc_web_gl INTERFACE -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# stb's headers (included by their own names, as with pkg-config's stb) and
# their implementations, which the desktop takes from libstb.so.
add_library(nc_web_stb STATIC "${PROJECT_SOURCE_DIR}/src/platform/web/stb_implementations.cpp")
target_include_directories(nc_web_stb SYSTEM PUBLIC "${NC_WEB_HEADER_LINKS}/stb")
target_link_libraries(nc_web_stb PUBLIC nc_web_headers)

# The font is packed into the download under this path.
set(NC_DEFAULT_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS "${NC_DEFAULT_FONT_SOURCE}")
  message(FATAL_ERROR
    "DejaVuSans.ttf was not found: install the Debian package fonts-dejavu-core "
    "(scripts/deps.sh installs every package the build needs).")
endif()
set(NC_DEFAULT_FONT /fonts/DejaVuSans.ttf)

# Coroutines' symmetric transfer is a tail call: WebAssembly's tail calls.
# Exceptions are caught (asset and preference errors are reported, not
# fatal): WebAssembly's own exception handling, smaller and faster than
# emscripten's JavaScript-based one. libc++ 14's only coroutines are the
# experimental ones, which clang 14 calls deprecated.
add_compile_options(-mtail-call -fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call -fwasm-exceptions)
