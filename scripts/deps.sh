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
