#!/usr/bin/env bash
# Installs, through apt-get, whatever the build, the tests and the benchmarks need and this
# machine lacks. Quick when everything is already there: it only asks dpkg.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkgconf clang-format
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-liberation2 fontconfig
    xvfb xauth hyperfine time
    binutils-mingw-w64-x86-64
    desktop-file-utils appstream dpkg-dev file
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq \
    "${missing[@]}" >&2
