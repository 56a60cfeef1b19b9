#!/usr/bin/env bash
# Rebuilds the picture generator and rewrites everything in assets/.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/assets-tool"

cmake -S "$root/tools/assets" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"
QT_QPA_PLATFORM=offscreen "$build/make_assets" "$root/assets"
