#!/usr/bin/env bash
# Draws the pictures of the README's own cases with the built companion: docs/stage-se.svg and
# docs/stage-pp.svg as the companion writes them, and a PNG of each for pages that show no SVG.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh test
cmake --preset release >/dev/null
cmake --build --preset release --target harmcalc-cli >/dev/null
cli=build/release/cli/harmcalc-cli
mkdir -p docs
# A full stop, whatever this machine's settings, so the pictures match the README's text.
LC_ALL=C "$cli" --plot docs/stage-se.svg se 100 75 50 27 5 >/dev/null
LC_ALL=C "$cli" --plot docs/stage-pp.svg pp 120 75 40 3 >/dev/null
# The designer's two pictures, of the README's worked example.
design=(design --valve 12AX7 --supply 300 --load 100k --bias -1.5 --drive 1)
LC_ALL=C "$cli" "${design[@]}" --plot docs/design-characteristics.svg >/dev/null
LC_ALL=C "$cli" "${design[@]}" --sweep load=20k:500k:49 --plot docs/design-sweep.svg >/dev/null
for name in stage-se stage-pp design-characteristics design-sweep; do
    rsvg-convert -o "docs/$name.png" "docs/$name.svg"
done
