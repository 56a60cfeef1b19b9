#!/usr/bin/env bash
# Installs, through apt-get, what this machine lacks: `deps.sh build` what building and running
# the program needs (the start command), `deps.sh test` that and the test and benchmark tools
# (the test command), Wine and the Windows cross-compiler among them. Quick when everything is
# already there: it only asks dpkg.
set -euo pipefail

build_packages=(
    cmake ninja-build g++ pkgconf
    qt6-base-dev qt6-base-dev-tools libgl-dev
    fonts-liberation2 fontconfig
)
test_packages=(
    clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-utils strace hyperfine time mawk procps python3
    python3-lxml librsvg2-bin fonts-dejavu-core
    binutils-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix nsis zip unzip
    desktop-file-utils appstream dpkg-dev file lintian help2man groff-base man-db dbus-x11
    locales ngspice
    libjpeg-turbo-progs
    # The page's toolchain (cmake/wasm32-wasi.cmake) names these packages' files by their paths;
    # the page's build compresses its modules with zopfli.
    clang-14 lld-14 llvm-14 wasi-libc libc++-14-dev-wasm32 libclang-rt-14-dev-wasm32 zopfli
    chromium chromium-driver python3-selenium
)
# Wine's recommends pull in a desktop's worth of libraries it does not need here.
test_packages_without_recommends=(wine wine64 fonts-wine)

case "${1:-test}" in
    build) wanted=("${build_packages[@]}"); bare=() ;;
    test)
        wanted=("${build_packages[@]}" "${test_packages[@]}")
        bare=("${test_packages_without_recommends[@]}")
        ;;
    *)
        echo "usage: $0 [build|test]" >&2
        exit 2
        ;;
esac

missing() {
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$package"
        fi
    done
}
# The locales the tests run under (the companion reads its separator from the C library, which
# knows only generated ones), added to Debian's list so that a later locale-gen keeps them.
test_locales=(en_US.UTF-8 ru_RU.UTF-8)
generate_locales() {
    [ "${1:-test}" = test ] || return 0
    local have wanted_locales=()
    have=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -d -- '-')
    for name in "${test_locales[@]}"; do
        local short
        short=$(printf '%s' "$name" | tr '[:upper:]' '[:lower:]' | tr -d -- '-')
        grep -qx "$short" <<<"$have" || wanted_locales+=("$name")
    done
    [ ${#wanted_locales[@]} -eq 0 ] && return 0
    echo "Generating locales: ${wanted_locales[*]}" >&2
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    for name in "${wanted_locales[@]}"; do
        if ! grep -q "^${name} UTF-8\$" /etc/locale.gen; then
            "${sudo[@]}" sed -i "s/^# *${name} UTF-8\$/${name} UTF-8/" /etc/locale.gen
            grep -q "^${name} UTF-8\$" /etc/locale.gen ||
                echo "${name} UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
        fi
    done
    "${sudo[@]}" locale-gen >&2
}
# The page's tests run axe-core inside the page: npm installs the version its lock file names
# into tests/web/node_modules, with npm's cache in a temporary folder rather than the home folder.
# Node.js and npm are Debian's when the machine has none.
npm_folder="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/web"
install_npm_packages() {
    [ "${1:-test}" = test ] || return 0
    local installed="$npm_folder/node_modules/axe-core/package.json"
    if [ -f "$installed" ] && [ -x /usr/bin/node ] && /usr/bin/node -e '
        const lock = require(process.argv[1]).packages["node_modules/axe-core"].version;
        process.exit(require(process.argv[2]).version === lock ? 0 : 1);' \
        "$npm_folder/package-lock.json" "$installed"; then
        return 0
    fi
    echo "Installing the page tests' npm packages into $npm_folder/node_modules" >&2
    local cache
    cache=$(mktemp -d)
    (cd "$npm_folder" && npm_config_cache="$cache" /usr/bin/npm ci --ignore-scripts --no-audit \
        --no-fund >&2) || { rm -rf "$cache"; return 1; }
    rm -rf "$cache"
}
if [ "${1:-test}" = test ] && ! [ -x /usr/bin/npm ]; then
    wanted+=(nodejs npm)
fi
mapfile -t missing_wanted < <(missing "${wanted[@]}")
mapfile -t missing_bare < <(missing "${bare[@]}")
if [ ${#missing_wanted[@]} -eq 0 ] && [ ${#missing_bare[@]} -eq 0 ]; then
    generate_locales "${1:-test}"
    install_npm_packages "${1:-test}"
    exit 0
fi

echo "Installing: ${missing_wanted[*]} ${missing_bare[*]}" >&2
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update -qq
if [ ${#missing_wanted[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq \
        "${missing_wanted[@]}" >&2
fi
if [ ${#missing_bare[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing_bare[@]}" >&2
fi
generate_locales "${1:-test}"
install_npm_packages "${1:-test}"
