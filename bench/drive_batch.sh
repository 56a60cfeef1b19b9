#!/usr/bin/env bash
# The stage figures of many cases in one process: CASES drive tables from one --batch --drive
# run, best wall time of RUNS runs, against the 0.2 s target for 10 000 cases. A report: exits 0
# whether or not the target is met, non-zero only when something fails to build or run.
#
#   bash bench/drive_batch.sh [CASES [RUNS]]     10000 cases and 5 runs by default
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

cases=${1:-10000}
runs=${2:-5}
for n in "$cases" "$runs"; do
    if ! [[ $n =~ ^[1-9][0-9]*$ ]]; then
        echo "usage: $0 [CASES [RUNS]]  (positive whole numbers)" >&2
        exit 2
    fi
done
readonly target=0.2 seed=20261222

# shellcheck source=bench/common.sh
source bench/common.sh
require_tools drive_batch.sh mawk /usr/bin/time

build_release harmcalc-cli
cli=$build/cli/harmcalc-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mawk -v seed="$seed" -v lines="$cases" -f bench/throughput/cases.awk >"$work/cases.tsv"

best=''
for ((run = 0; run < runs; run++)); do
    /usr/bin/time -f '%e' -o "$work/time" "$cli" --batch --drive "$work/cases.tsv" >"$work/out"
    seconds=$(tail -n 1 "$work/time")
    if [[ -z $best ]] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
        best=$seconds
    fi
done
awk -v s="$best" -v n="$cases" -v t="$target" -v lines="$(wc -l <"$work/out")" 'BEGIN {
    printf "harmcalc-cli --batch --drive: %d cases, %d lines out, best %.3f s\n", n, lines, s
    scaled = s * 10000 / n
    printf "per 10 000 cases %.3f s (target under %.1f s): %s\n", scaled, t,
        scaled < t ? "met" : "NOT met"
}'
