#!/usr/bin/env bash
# One call of the companion (the single form, its four results) against a statically linked
# hello-world: the release build's companion (linked shared, as packaged) and one linked
# statically (HARMCALC_STATIC_CLI, in its own build folder), under the user's locale. Median
# wall time from hyperfine and median peak resident memory of each, and their ratios to the
# floor against the 1.2 target. A report: exits 0 whether or not the target is met, non-zero
# only when something fails to build or run.
#
#   bash bench/cli_startup.sh [RUNS]     RUNS of each, 300 by default
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C.UTF-8

runs=${1:-300}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [RUNS]  (a positive whole number, 300 by default)" >&2
    exit 2
fi
readonly target=1.2

# shellcheck source=bench/common.sh
source bench/common.sh
require_tools cli_startup.sh hyperfine /usr/bin/time

cmake --preset release >/dev/null
cmake --build --preset release --target harmcalc-cli static-hello >/dev/null
static_build=${HARMCALC_STATIC_BUILD_DIR:-build/static-cli}
cmake --preset release -B "$static_build" -DHARMCALC_STATIC_CLI=ON -DHARMCALC_BUILD_UI=OFF \
    -DHARMCALC_BUILD_TESTS=OFF -DHARMCALC_BUILD_BENCH=OFF >/dev/null
cmake --build "$static_build" --target harmcalc-cli >/dev/null

shared=build/release/cli/harmcalc-cli
static=$static_build/cli/harmcalc-cli
floor=build/release/bench/static-hello
readonly args=(se 100 75 50 27 5)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "Load average: $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine -N --warmup 20 --runs "$runs" --export-csv "$work/times.csv" \
    -n shared "$shared ${args[*]}" -n static "$static ${args[*]}" -n floor "$floor" >/dev/null

# Peak resident memory: the median of 31 runs of each.
for name in shared static floor; do
    case $name in
    shared) command=("$shared" "${args[@]}") ;;
    static) command=("$static" "${args[@]}") ;;
    floor) command=("$floor") ;;
    esac
    for _ in $(seq 31); do
        /usr/bin/time -f '%M' -o "$work/rss" "${command[@]}" >/dev/null
        tail -n 1 "$work/rss"
    done | median >"$work/$name.kib"
done

# hyperfine's columns: command,mean,stddev,median,user,system,min,max (seconds).
awk -F, -v t="$target" -v work="$work" '
    NR > 1 { ms[$1] = $4 * 1000 }
    END {
        for (name in ms) { getline kib[name] < (work "/" name ".kib") }
        printf "\n%-34s %12s %12s %8s %8s\n", "", "median wall", "peak RSS", "time x", "memory x"
        split("shared static floor", order, " ")
        label["shared"] = "harmcalc-cli, shared (as packaged)"
        label["static"] = "harmcalc-cli, static"
        label["floor"] = "static hello-world"
        for (i = 1; i <= 3; i++) {
            n = order[i]
            printf "%-34s %9.3f ms %8d KiB %8.2f %8.2f\n", label[n], ms[n], kib[n],
                   ms[n] / ms["floor"], kib[n] / kib["floor"]
        }
        r = ms["static"] / ms["floor"]
        printf "\nstatic companion %.2f x the floor in time: %s (target <= %.1f)\n", r,
               r <= t ? "met" : "NOT met", t
    }' "$work/times.csv"
