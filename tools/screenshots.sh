#!/usr/bin/env bash
# Renders the three windows, with worked examples in the calculation windows, into docs/*.png.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release --target harmcalc-screenshots >/dev/null
mkdir -p docs
# A full stop, whatever this machine's settings, so the pictures match the README's text.
LC_ALL=C QT_QPA_PLATFORM=offscreen build/release/tools/screenshots/harmcalc-screenshots docs
