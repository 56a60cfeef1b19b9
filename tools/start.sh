#!/usr/bin/env bash
# Builds the calculator in release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh build
cmake --preset release >/dev/null
cmake --build --preset release --target harmcalc harmcalc-cli >/dev/null
exec build/release/ui/harmcalc "$@"
