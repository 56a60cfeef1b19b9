# Shared by the benchmarks. run_alternately needs run_once NAME PROGRAM, which runs PROGRAM once
# and appends its figures to the sample file NAME.

# Exits 1 with a message naming the first of the tools that is missing.
#   require_tools NAME TOOL...    NAME: for messages
require_tools() {
    local name=$1 tool
    shift
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "$name: $tool is missing (tools/deps.sh installs it)" >&2
            exit 1
        fi
    done
}

# Builds the targets in the release preset's build folder, named in build;
# HARMCALC_BUILD_DIR picks another build folder of the preset.
#   build_release TARGET...
build_release() {
    build=${HARMCALC_BUILD_DIR:-build/release}
    cmake --preset release -B "$build" >/dev/null
    cmake --build "$build" --target "$@" >/dev/null
}

# A private Xvfb for the benchmark, its pid in xvfb_pid (the caller ends it) and its display
# exported as DISPLAY. Xvfb picks a free display itself and writes its number once it accepts
# connections, so two copies of a benchmark, or a desktop session, never collide. -noreset: a
# server resets when its last client leaves and drops a client connecting meanwhile, as the next
# timed program would.
#   start_private_xvfb WORK NAME    WORK: a folder of the caller's; NAME: for messages
start_private_xvfb() {
    local work=$1 name=$2
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
        2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        if ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "$name: Xvfb did not start:" >&2
            cat "$work/xvfb.log" >&2
            exit 1
        fi
        sleep 0.1
    done
    if ! [[ -s $work/display ]]; then
        echo "$name: Xvfb gave no display within 10 s" >&2
        exit 1
    fi
    DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
    export DISPLAY
}

# Ends the Xvfb that start_private_xvfb started, if any; for the caller's exit trap.
stop_private_xvfb() {
    if [[ -n ${xvfb_pid:-} ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}

# The median of the numbers on standard input, one a line.
median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Three unrecorded runs of each program fill the caches, then RUNS of each, alternating and the
# order swapped every iteration, so that drifts of the machine fall on both alike.
#   run_alternately RUNS PROBE BARE
run_alternately() {
    local runs=$1 probe=$2 bare=$3 i
    for _ in 1 2 3; do
        run_once warmup "$probe"
        run_once warmup "$bare"
    done
    for ((i = 1; i <= runs; i++)); do
        if ((i % 2)); then
            run_once probe "$probe"
            run_once bare "$bare"
        else
            run_once bare "$bare"
            run_once probe "$probe"
        fi
    done
}
