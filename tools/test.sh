#!/usr/bin/env bash
# Builds and runs the whole suite twice, in release and under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the Windows build under Wine, all with warnings as errors.
# Exits non-zero if anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the system's own tools: whatever a user put in /usr/local or a home folder (another
# compiler, Python or CMake) must not decide what is built or how it is tested.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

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

# The Windows program, cross-built with MinGW-w64 and tested under one private Wine (its two
# prefixes and Xvfb) for the whole run. Wine processes are heavy: two at a time is what a 2-core
# machine takes without timing out.
echo "=== windows ==="
windows_start=$SECONDS
cmake --preset windows -DHARMCALC_WERROR=ON >/dev/null
cmake --build --preset windows -j "$jobs"
if ! bash tools/windows/wine-env.sh run ctest --preset windows -j 2; then
    status=1
fi
echo "windows: $((SECONDS - windows_start)) s"

# The browser page, built with clang for WebAssembly and tested in headless Chromium.
echo "=== web ==="
web_start=$SECONDS
cmake --preset web -DHARMCALC_WERROR=ON >/dev/null
cmake --build --preset web -j "$jobs"
if ! ctest --preset web -j 2; then
    status=1
fi
echo "web: $((SECONDS - web_start)) s"
exit $status
