#!/usr/bin/env bash
# Start-up of the Win32 program under Wine against a bare Win32 window of the same size: median
# wall time from start to the first painted main window, their ratio against the 1.10 target,
# and the size of harmcalc.exe against its 1 MB target. Runs in a private Wine (Russian settings,
# as the program's users have them) on a private Xvfb. A report: exits 0 whether or not a target
# is met, non-zero only when a program fails to build or run.
#
#   bash bench/windows/startup.sh [RUNS]     RUNS of each program, 20 by default
set -euo pipefail
cd "$(dirname "$0")/../.."
# Bash's clock and awk's numbers both use the locale's decimal mark; keep it a point.
export LC_ALL=C.UTF-8

runs=${1:-20}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [RUNS]  (a positive whole number, 20 by default)" >&2
    exit 2
fi
readonly time_target=1.10 size_target=1048576

if [[ -z ${HARMCALC_WINE_ENV:-} ]]; then
    cmake --preset windows >/dev/null
    cmake --build --preset windows --target harmcalc harmcalc-startup-probe bare-win32-window \
        >/dev/null
    exec bash tools/windows/wine-env.sh run bash "$0" "$@"
fi

build=build/windows
probe=$build/bench/windows/harmcalc-startup-probe.exe
bare=$build/bench/windows/bare-win32-window.exe
program=$(find "$build/ui" -name harmcalc.exe | head -n 1)
wine_run=tools/windows/wine-run.sh
export HARMCALC_WINE_SETTINGS=ru HARMCALC_WINE_TIMEOUT=60

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A resident Wine server, as on a desktop where Wine is already running: each run then pays for
# its own process and window, not for starting the server.
WINEPREFIX=$HARMCALC_WINEPREFIX_RU wineserver -p

# One run: appends its wall time in ms to the program's sample file.
run_once() {
    local name=$1 exe=$2 start end
    start=$EPOCHREALTIME
    if ! "$wine_run" "$exe" >"$work/out" 2>&1; then
        echo "startup.sh: $exe failed:" >&2
        cat "$work/out" >&2
        exit 1
    fi
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f\n", (e - s) * 1000 }' >>"$work/$name"
}
# shellcheck source=bench/common.sh
source bench/common.sh

echo "Wine $(wine --version), display $DISPLAY, Russian settings; $runs runs of each, alternating,"
echo "the order swapped every iteration."
echo "Load average: $(cut -d' ' -f1-3 /proc/loadavg)"
run_alternately "$runs" "$probe" "$bare"

probe_ms=$(median <"$work/probe")
bare_ms=$(median <"$work/bare")
built_bytes=$(stat -c %s "$program")
# What the installer and the ZIP carry: the same file without its symbol table.
x86_64-w64-mingw32-strip -o "$work/harmcalc.exe" "$program"
shipped_bytes=$(stat -c %s "$work/harmcalc.exe")

awk -v pm="$probe_ms" -v bm="$bare_ms" -v t="$time_target" \
    -v built="$built_bytes" -v shipped="$shipped_bytes" -v st="$size_target" '
    function verdict(ok) { return ok ? "met" : "NOT met" }
    BEGIN {
        printf "\n%-26s %14s\n", "", "median wall"
        printf "%-26s %11.1f ms\n", "harmcalc-startup-probe", pm
        printf "%-26s %11.1f ms\n", "bare-win32-window", bm
        r = pm / bm
        printf "\ntime ratio program/bare %.3f  (target <= %.2f: %s)\n", r, t, verdict(r <= t)
        printf "harmcalc.exe as shipped %d bytes (%.0f KiB; target < 1 MiB: %s); as built %d bytes\n",
            shipped, shipped / 1024, verdict(shipped < st), built
    }'
