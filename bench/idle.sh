#!/usr/bin/env bash
# CPU time an idle calculator window takes, on a private Xvfb: the SE window with the focus in
# its first box, empty, holding 32,767 digits, and showing a pass's results. Each is left to
# settle (past the five seconds the caret blinks after the last input), then its user and
# system time over a stretch of idle seconds is read from /proc and printed as a share of one
# core, against the 0.2 % target. A report: exits 0 whether or not
# the target is met, non-zero only when the probe fails to build or run.
#
#   bash bench/idle.sh [SECONDS]     the idle stretch of each case, 20 by default
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8

seconds=${1:-20}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [SECONDS]  (a positive whole number, 20 by default)" >&2
    exit 2
fi
readonly target=0.2 settle=8

if ! command -v Xvfb >/dev/null; then
    echo "idle.sh: Xvfb is missing (tools/deps.sh installs it)" >&2
    exit 1
fi

cmake --preset release >/dev/null
cmake --build --preset release --target harmcalc-idle-probe >/dev/null
probe=build/release/bench/startup/harmcalc-idle-probe

# shellcheck source=bench/common.sh
source bench/common.sh
work=$(mktemp -d)
xvfb_pid=
probe_pid=
cleanup() {
    [[ -n $probe_pid ]] && kill "$probe_pid" 2>/dev/null || true
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

start_private_xvfb "$work" idle.sh
export QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled:
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

ticks_per_second=$(getconf CLK_TCK)
# utime + stime of a process, in clock ticks (fields 14 and 15 after the command's brackets).
cpu_ticks() {
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

echo "Display $DISPLAY; each case idle for $seconds s after $settle s to settle."
echo "Load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '\n%-10s %12s %10s\n' "content" "CPU seconds" "of a core"
for content in empty long results; do
    "$probe" "$content" >"$work/out" 2>&1 &
    probe_pid=$!
    sleep "$settle"
    if ! kill -0 "$probe_pid" 2>/dev/null; then
        echo "idle.sh: the probe ended early:" >&2
        cat "$work/out" >&2
        exit 1
    fi
    before=$(cpu_ticks "$probe_pid")
    sleep "$seconds"
    after=$(cpu_ticks "$probe_pid")
    kill "$probe_pid"
    wait "$probe_pid" 2>/dev/null || true
    probe_pid=
    awk -v c="$content" -v b="$before" -v a="$after" -v hz="$ticks_per_second" -v s="$seconds" \
        -v t="$target" 'BEGIN {
            cpu = (a - b) / hz; share = cpu / s * 100
            printf "%-10s %12.2f %9.2f %%  (target < %.1f %%: %s)\n", c, cpu, share, t,
                share < t ? "met" : "NOT met"
        }'
done
