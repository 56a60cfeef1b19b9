#!/usr/bin/env bash
# Builds and runs the whole suite twice, in release and under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the Windows build under Wine and the browser page, all with
# warnings as errors. Exits non-zero if anything fails.
#
# The four builds run side by side, each filling the others' pauses (configuring, linking); their
# output is kept and shown with its stage, in the stages' order. The tests then run one stage at
# a time, since their time bounds assume the machine is theirs.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only the system's own tools: whatever a user put in /usr/local or a home folder (another
# compiler, Python or CMake) must not decide what is built or how it is tested.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

bash tools/deps.sh test

jobs=$(nproc)
status=0
logs=$(mktemp -d --tmpdir harmcalc-test.XXXXXX)
trap 'rm -rf "$logs"' EXIT

echo "=== format ==="
if ! git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror; then
    echo "clang-format: the files above need formatting (clang-format -i FILE)" >&2
    status=1
fi

# build PRESET [CMAKE_ARGS...]: configures and builds one preset, its output in $logs/PRESET.log,
# its status and seconds in $logs/PRESET.built.
build() {
    local preset=$1 start=$SECONDS built=0
    shift
    {
        cmake --preset "$preset" -DHARMCALC_WERROR=ON "$@" >/dev/null &&
            cmake --build --preset "$preset" -j "$jobs"
    } >"$logs/$preset.log" 2>&1 || built=$?
    echo "$built $((SECONDS - start))" >"$logs/$preset.built"
}

# The Windows program is cross-built with MinGW-w64; the companion's contract suite runs against
# its .exe from the release tree's build of the suite. The page is built with clang for
# WebAssembly.
builds_start=$SECONDS
# Each native test program runs as one test, its cases one after another (tests/CMakeLists.txt).
build release -DHARMCALC_WHOLE_TEST_PROGRAMS=ON &
build sanitize -DHARMCALC_WHOLE_TEST_PROGRAMS=ON &
build windows -DHARMCALC_HOST_CLI_TESTS="$PWD/build/release/tests/cli_tests" &
build web &
wait
builds_time=$((SECONDS - builds_start))

# built PRESET: shows the build's output and says whether it succeeded.
built() {
    local preset=$1 result seconds
    cat "$logs/$preset.log"
    read -r result seconds <"$logs/$preset.built"
    echo "$preset build: $seconds s (the four builds together: $builds_time s)"
    if ((result != 0)); then
        echo "$preset: the build failed; its tests are not run" >&2
        status=1
        return 1
    fi
}

for preset in release sanitize; do
    echo "=== $preset ==="
    stage_start=$SECONDS
    if built "$preset" && ! ctest --preset "$preset" -j "$jobs"; then
        status=1
    fi
    echo "$preset tests: $((SECONDS - stage_start)) s"
done

# Tested under one private Wine (its two prefixes and Xvfb) for the whole run. Wine processes are
# heavy: two at a time is what a 2-core machine takes without timing out.
echo "=== windows ==="
stage_start=$SECONDS
read -r release_built _ <"$logs/release.built"
if ((release_built != 0)); then
    cat "$logs/windows.log"
    echo "windows: the release build failed, and the contract suite needs its cli_tests" >&2
    status=1
elif built windows && ! bash tools/windows/wine-env.sh run ctest --preset windows -j 2; then
    status=1
fi
echo "windows tests: $((SECONDS - stage_start)) s"

# Tested in headless Chromium.
echo "=== web ==="
stage_start=$SECONDS
if built web && ! ctest --preset web -j 2; then
    status=1
fi
echo "web tests: $((SECONDS - stage_start)) s"
exit $status
