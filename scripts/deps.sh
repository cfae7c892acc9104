#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# Sourced by scripts/play and scripts/test.
NC_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libepoxy-dev
  nlohmann-json3-dev zlib1g-dev libfmt-dev libspdlog-dev libglm-dev libtweeny-dev libstb-dev libcli11-dev
  fonts-dejavu-core xvfb xauth xdotool googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-16 libclang-rt-16-dev llvm-16
  libsqlite3-dev libboost-dev
  # The browser build and its test: emscripten (with Debian's acorn for its
  # JavaScript optimizer, and lld and llvm for the linker and tools its
  # configuration finds in /usr/bin), and Chromium driven over the DevTools
  # protocol by Debian's python3 with python3-websocket.
  emscripten node-acorn lld llvm chromium python3 python3-websocket
  # Installing: the package's computed dependencies, man pages, icons.
  dpkg-dev help2man librsvg2-bin
)

nc_install_packages() {
  local missing=()
  for package in "${NC_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

nc_jobs() {
  # Leave memory to the compiler on small machines: at most one job per core.
  nproc 2>/dev/null || echo 2
}

# nc_build_web <source> <build>: configures (once) and builds the browser
# version with emscripten's toolchain. Its JavaScript optimizer finds
# Debian's acorn only through NODE_PATH when the node on the PATH is not
# Debian's own.
nc_build_web() {
  local source="$1" build="$2"
  local toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
  if [ ! -f "$toolchain" ]; then
    echo "web: $toolchain is missing: install the Debian package emscripten" >&2
    return 1
  fi
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
  fi
  cmake --build "$build" -j "$(nc_web_jobs)"
}

# The browser build is large and shares the machine: at most six jobs.
nc_web_jobs() {
  local jobs
  jobs="$(nc_jobs)"
  [ "$jobs" -gt 6 ] && jobs=6
  echo "$jobs"
}
