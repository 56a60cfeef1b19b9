#!/usr/bin/env bash
# Builds the calculator in release and starts it. Its own build tree leaves out the tests and
# benchmarks, whose libraries only the test command installs.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the system's own tools: whatever a user put in /usr/local or a home folder (another
# compiler, Python or CMake) must not decide what is built or how it is tested.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

bash tools/deps.sh build
cmake --preset release -B build/app -DHARMCALC_BUILD_TESTS=OFF -DHARMCALC_BUILD_BENCH=OFF >/dev/null
cmake --build build/app --target harmcalc harmcalc-cli >/dev/null
exec build/app/ui/qt/harmcalc "$@"
