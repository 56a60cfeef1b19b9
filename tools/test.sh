#!/usr/bin/env bash
# Builds and runs the whole suite twice, in release and under AddressSanitizer and
# UndefinedBehaviorSanitizer, with warnings as errors. Exits non-zero if anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh test

jobs=$(nproc)
status=0

echo "=== format ==="
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
    echo "clang-format: the files above need formatting (clang-format -i FILE)" >&2
    status=1
fi

for preset in release sanitize; do
    echo "=== $preset ==="
    cmake --preset "$preset" -DHARMCALC_WERROR=ON >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    if ! ctest --preset "$preset" -j "$jobs"; then
        status=1
    fi
done
exit $status
