#!/usr/bin/env bash
# Start-up of the calculator against a bare Qt window of the same size, on a private Xvfb:
# median wall time and peak resident memory of each, their ratios against the 1.10 target, then
# the same against the bare window showing one caption (for comparison), and a hyperfine
# summary. A report: exits 0 whether or not the target is met, non-zero only when a program
# fails to build or run.
#
#   bash bench/startup.sh [RUNS]     RUNS of each program, 30 by default
set -euo pipefail
cd "$(dirname "$0")/.."
# Bash's clock and awk's numbers both use the locale's decimal mark; keep it a point.
export LC_ALL=C.UTF-8

runs=${1:-30}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [RUNS]  (a positive whole number, 30 by default)" >&2
    exit 2
fi
readonly target=1.10

# shellcheck source=bench/common.sh
source bench/common.sh
require_tools startup.sh Xvfb hyperfine /usr/bin/time

cmake --preset release >/dev/null
cmake --build --preset release --target harmcalc-startup-probe bare-qt-window \
    bare-qt-window-caption >/dev/null
probe=build/release/bench/startup/harmcalc-startup-probe
bare=build/release/bench/startup/bare-qt-window
captioned=build/release/bench/startup/bare-qt-window-caption

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

start_private_xvfb "$work" startup.sh
export QT_QPA_PLATFORM=xcb
# Qt's complaint about a missing runtime folder is noise in every run; give it one.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# With no session bus, libdbus would launch a bus daemon for the bare window's accessibility
# bridge on every run (the program tells it not to), which would skew the floor and outlive the
# benchmark: both run with the address the program itself sets.
export DBUS_SESSION_BUS_ADDRESS=disabled:

# One run: appends "wall_ms peak_rss_kib" to the program's sample file. The wall clock is
# bash's, in microseconds, around /usr/bin/time, which costs both programs the same.
run_once() {
    local name=$1 exe=$2 start end
    start=$EPOCHREALTIME
    if ! /usr/bin/time -f '%M' -o "$work/rss" "$exe" >"$work/out" 2>&1; then
        echo "startup.sh: $exe failed:" >&2
        cat "$work/out" "$work/rss" >&2
        exit 1
    fi
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" -v m="$(tail -n 1 "$work/rss")" \
        'BEGIN { printf "%.3f %d\n", (e - s) * 1000, m }' >>"$work/$name"
}

echo "Display $DISPLAY; $runs runs of each, alternating, the order swapped every iteration."
# Other work on the machine moves the wall times; the load says how much to trust them.
echo "Load average: $(cut -d' ' -f1-3 /proc/loadavg)"
run_alternately "$runs" "$probe" "$bare"

# The medians of the two sample files against each other: report NAME JUDGED, where JUDGED (1
# or 0) says whether the target applies to this floor.
report() {
    local name=$1 judged=$2
    awk -v pm="$(cut -d' ' -f1 "$work/probe" | median)" -v bm="$(cut -d' ' -f1 "$work/bare" | median)" \
        -v pk="$(cut -d' ' -f2 "$work/probe" | median)" -v bk="$(cut -d' ' -f2 "$work/bare" | median)" \
        -v t="$target" -v name="$name" -v judged="$judged" '
        function verdict(r) {
            return judged ? sprintf("target <= %.2f: %s", t, r <= t ? "met" : "NOT met") : "for comparison"
        }
        BEGIN {
            printf "\n%-24s %14s %18s\n", "", "median wall", "median peak RSS"
            printf "%-24s %11.1f ms %14.0f KiB\n", "harmcalc-startup-probe", pm, pk
            printf "%-24s %11.1f ms %14.0f KiB\n", name, bm, bk
            tr = pm / bm; mr = pk / bk
            printf "\ntime   ratio program/%s %.3f  (%s)\n", name, tr, verdict(tr)
            printf "memory ratio program/%s %.3f  (%s)\n\n", name, mr, verdict(mr)
        }'
}
report bare-qt-window 1

# The bare window draws no text at all; the same window with one caption shows how much of the
# difference is Qt's text stack, which no window with captions can leave out.
rm "$work/probe" "$work/bare"
run_alternately "$runs" "$probe" "$captioned"
report bare-qt-window-caption 0

hyperfine --warmup 3 -N --runs "$runs" "$probe" "$bare"
