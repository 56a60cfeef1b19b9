#!/usr/bin/env bash
# Builds the calculator in release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
exec build/release/cli/harmcalc-cli se 100 75 50 27 5
