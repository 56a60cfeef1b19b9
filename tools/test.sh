#!/usr/bin/env bash
# Builds and runs the whole suite twice, in release and under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the Windows build under Wine and the browser page, all with
# warnings as errors. Exits non-zero if anything fails.
#
# One stage at a time: its build on every core, then its tests, whose time bounds assume the
# machine is theirs. Builds side by side cost more than they saved: on two cores each of eight
# compilers got a quarter of a core, the builds took a fifth more processor time, and together
# they ended a minute or more after the same builds one after another.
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

# build PRESET [CMAKE_ARGS...]: configures and builds one preset on every core and says how long
# it took; fails as the build does.
build() {
    local preset=$1 start=$SECONDS built=0
    shift
    cmake --preset "$preset" -DHARMCALC_WERROR=ON "$@" >/dev/null &&
        cmake --build --preset "$preset" -j "$jobs" || built=$?
    echo "$preset build: $((SECONDS - start)) s"
    if ((built != 0)); then
        echo "$preset: the build failed; its tests are not run" >&2
        status=1
    fi
    return $built
}

# run_tests PRESET COMMAND...: runs a stage's tests and says how long they took.
run_tests() {
    local preset=$1 start=$SECONDS
    shift
    "$@" || status=1
    echo "$preset tests: $((SECONDS - start)) s"
}

# Each test program runs as one test, its cases one after another (tests/CMakeLists.txt).
echo "=== release ==="
release_built=0
if build release -DHARMCALC_WHOLE_TEST_PROGRAMS=ON; then
    run_tests release ctest --preset release -j "$jobs"
else
    release_built=1
fi

echo "=== sanitize ==="
if build sanitize -DHARMCALC_WHOLE_TEST_PROGRAMS=ON; then
    run_tests sanitize ctest --preset sanitize -j "$jobs"
fi

# The Windows program is cross-built with MinGW-w64; the companion's contract suite runs against
# its .exe from the release tree's build of the suite. Tested under one private Wine (its two
# prefixes and Xvfb) for the whole run. Wine processes are heavy: two at a time is what a 2-core
# machine takes without timing out.
echo "=== windows ==="
if ((release_built != 0)); then
    echo "windows: the release build failed, and the contract suite needs its cli_tests" >&2
    status=1
elif build windows -DHARMCALC_WHOLE_TEST_PROGRAMS=ON \
    -DHARMCALC_HOST_CLI_TESTS="$PWD/build/release/tests/cli_tests"; then
    run_tests windows bash tools/windows/wine-env.sh run ctest --preset windows -j 2
fi

# The page, built with clang for WebAssembly, tested in headless Chromium.
echo "=== web ==="
if build web; then
    run_tests web ctest --preset web -j 2
fi
exit $status
