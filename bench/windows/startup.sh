#!/usr/bin/env bash
# Start-up of the Win32 program under Wine against a bare Win32 window of the same size with the
# same manifest and icon, which sets up the common controls that manifest names as the program
# does: wall time from start to the first painted main window (the moment the program reports,
# not its exit), min/median/max, the ratio of medians against the 1.10 target; the same for the
# bare window with the manifest alone (it maps no common controls, as it makes none) and for the
# plain bare window (no manifest), for reference; and the size of harmcalc.exe against its 1 MB
# target. Runs in a private Wine (Russian settings, as the program's users have them) on a
# private Xvfb. A report: exits 0 whether or not a target is met, non-zero only when a program
# fails to build or run.
#
#   bash bench/windows/startup.sh [RUNS]     RUNS of each program, 40 by default
#
# HARMCALC_WINDOWS_BUILD=DIR times the programs already built in DIR (a tree of the windows
# preset) instead of building build/windows.
set -euo pipefail
cd "$(dirname "$0")/../.."
# Bash's clock and awk's numbers both use the locale's decimal mark; keep it a point.
export LC_ALL=C.UTF-8

runs=${1:-40}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [RUNS]  (a positive whole number, 40 by default)" >&2
    exit 2
fi
readonly time_target=1.10 size_target=1048576

if [[ -z ${HARMCALC_WINE_ENV:-} && -z ${HARMCALC_WINDOWS_BUILD:-} ]]; then
    cmake --preset windows >/dev/null
    cmake --build --preset windows --target harmcalc harmcalc-startup-probe bare-win32-window \
        bare-win32-window-manifest bare-win32-window-plain >/dev/null
fi
if [[ -z ${HARMCALC_WINE_ENV:-} ]]; then
    exec bash tools/windows/wine-env.sh run bash "$0" "$@"
fi

build=${HARMCALC_WINDOWS_BUILD:-build/windows}  # another tree of the windows preset, if given
probe=$build/bench/windows/harmcalc-startup-probe.exe
bare=$build/bench/windows/bare-win32-window.exe
manifest=$build/bench/windows/bare-win32-window-manifest.exe
plain=$build/bench/windows/bare-win32-window-plain.exe
program=$(find "$build/ui" -name harmcalc.exe | head -n 1)
wine_run=tools/windows/wine-run.sh
export HARMCALC_WINE_SETTINGS=ru HARMCALC_WINE_TIMEOUT=60

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The harness keeps each prefix's server resident, as on a desktop where Wine is already
# running: each run pays for its own process and window, not for starting the server.

# One run: appends the time from its start to its first painted frame, in ms, to the program's
# sample file. The program writes the moment of that frame as microseconds since 1970.
run_once() {
    local name=$1 exe=$2 start painted
    start=$EPOCHREALTIME
    if ! "$wine_run" "$exe" >"$work/out" 2>&1; then
        echo "startup.sh: $exe failed:" >&2
        cat "$work/out" >&2
        exit 1
    fi
    painted=$(grep -E '^[0-9]{16}' "$work/out" | tail -n 1 | tr -d '\r')
    if [[ -z $painted ]]; then
        echo "startup.sh: $exe reported no painted frame:" >&2
        cat "$work/out" >&2
        exit 1
    fi
    awk -v s="$start" -v p="$painted" 'BEGIN { printf "%.3f\n", (p / 1e6 - s) * 1000 }' >>"$work/$name"
}
# shellcheck source=bench/common.sh
source bench/common.sh

echo "Wine $(wine --version), display $DISPLAY, Russian settings; $runs runs of each, alternating,"
echo "the order rotated every iteration."
echo "Load average: $(cut -d' ' -f1-3 /proc/loadavg)"
names=(probe bare manifest plain)
programs=("$probe" "$bare" "$manifest" "$plain")
count=${#programs[@]}
for _ in 1 2 3; do
    for ((k = 0; k < count; k++)); do run_once warmup "${programs[k]}"; done
done
for ((i = 0; i < runs; i++)); do
    for ((k = 0; k < count; k++)); do
        j=$(((i + k) % count))
        run_once "${names[j]}" "${programs[j]}"
    done
done

summary() { sort -g "$work/$1" | awk '{ v[NR] = $1 } END { printf "%.1f %.1f", v[1], v[NR] }'; }
read -r probe_min probe_max <<<"$(summary probe)"
read -r bare_min bare_max <<<"$(summary bare)"
read -r manifest_min manifest_max <<<"$(summary manifest)"
read -r plain_min plain_max <<<"$(summary plain)"
plain_ms=$(median <"$work/plain")
probe_ms=$(median <"$work/probe")
bare_ms=$(median <"$work/bare")
manifest_ms=$(median <"$work/manifest")
built_bytes=$(stat -c %s "$program")
# What the installer and the ZIP carry: the same file without its symbol table.
x86_64-w64-mingw32-strip -o "$work/harmcalc.exe" "$program"
shipped_bytes=$(stat -c %s "$work/harmcalc.exe")

awk -v pm="$probe_ms" -v bm="$bare_ms" -v mm="$manifest_ms" -v qm="$plain_ms" -v t="$time_target" \
    -v pmin="$probe_min" -v pmax="$probe_max" -v bmin="$bare_min" -v bmax="$bare_max" \
    -v mmin="$manifest_min" -v mmax="$manifest_max" -v qmin="$plain_min" -v qmax="$plain_max" \
    -v built="$built_bytes" -v shipped="$shipped_bytes" -v st="$size_target" '
    function verdict(ok) { return ok ? "met" : "NOT met" }
    BEGIN {
        printf "\nto the first painted window  %9s %9s %9s\n", "min", "median", "max"
        printf "%-28s %6.1f ms %6.1f ms %6.1f ms\n", "harmcalc-startup-probe", pmin, pm, pmax
        printf "%-28s %6.1f ms %6.1f ms %6.1f ms\n", "bare-win32-window", bmin, bm, bmax
        printf "%-28s %6.1f ms %6.1f ms %6.1f ms\n", "bare-win32-window-manifest", mmin, mm, mmax
        printf "%-28s %6.1f ms %6.1f ms %6.1f ms\n", "bare-win32-window-plain", qmin, qm, qmax
        r = pm / bm
        printf "\ntime ratio program/bare %.3f  (target <= %.2f: %s)\n", r, t, verdict(r <= t)
        printf "time ratio program/bare with the manifest alone %.3f, bare/bare with the manifest alone %.3f\n", pm / mm, bm / mm
        printf "time ratio program/plain bare %.3f, bare/plain bare %.3f\n", pm / qm, bm / qm
        printf "harmcalc.exe as shipped %d bytes (%.0f KiB; target < 1 MiB: %s); as built %d bytes\n",
            shipped, shipped / 1024, verdict(shipped < st), built
    }'
