#!/usr/bin/env bash
# Batch throughput of the companion against a plain mawk program that computes the same
# formulas and prints four numbers a line, on a reproducible file of mixed se and pp lines:
# best wall time of each over RUNS runs, their ratio against the 0.12 target, and the peak
# resident memory of each. A report: exits 0 whether or not the target is met, non-zero only
# when something fails to build or run.
#
#   bash bench/throughput.sh [LINES [RUNS]]     1000000 lines and 5 runs by default
set -euo pipefail
cd "$(dirname "$0")/.."
# Numbers in the C locale, for mawk, the shell's clock and the companion alike.
export LC_ALL=C

lines=${1:-1000000}
runs=${2:-5}
for n in "$lines" "$runs"; do
    if ! [[ $n =~ ^[1-9][0-9]*$ ]]; then
        echo "usage: $0 [LINES [RUNS]]  (positive whole numbers)" >&2
        exit 2
    fi
done
readonly target=0.12
readonly seed=20261222

for tool in mawk /usr/bin/time; do
    if ! command -v "$tool" >/dev/null; then
        echo "throughput.sh: $tool is missing (tools/deps.sh installs it)" >&2
        exit 1
    fi
done

# HARMCALC_BUILD_DIR picks another build folder of the release preset.
build=${HARMCALC_BUILD_DIR:-build/release}
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" --target harmcalc-cli >/dev/null
cli=$build/cli/harmcalc-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cases=$work/cases.tsv
mawk -v seed="$seed" -v lines="$lines" -f bench/throughput/cases.awk >"$cases"
echo "cases: $lines lines, $(wc -c <"$cases") bytes, md5 $(md5sum <"$cases" | cut -d' ' -f1)"

# Best of the runs: the least disturbed by the rest of the machine. Prints seconds and KiB.
measure() {
    local best='' memory=0 run seconds kib
    for ((run = 0; run < runs; run++)); do
        /usr/bin/time -f '%e %M' -o "$work/time" "$@" <"$cases" >"$work/out"
        read -r seconds kib <"$work/time"
        if [[ -z $best ]] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$seconds
        fi
        ((kib > memory)) && memory=$kib
    done
    echo "$best $memory"
}

read -r cli_seconds cli_kib < <(measure "$cli" --batch)
cli_lines=$(wc -l <"$work/out")
read -r awk_seconds awk_kib < <(measure mawk -f bench/throughput/reference.awk)
awk_lines=$(wc -l <"$work/out")
if ((cli_lines != lines || awk_lines != lines)); then
    echo "throughput.sh: expected $lines lines, got $cli_lines and $awk_lines" >&2
    exit 1
fi

awk -v c="$cli_seconds" -v a="$awk_seconds" -v cm="$cli_kib" -v am="$awk_kib" -v t="$target" \
    'BEGIN {
        printf "harmcalc-cli --batch  %6.3f s  peak %6.1f MiB\n", c, cm / 1024
        printf "mawk reference        %6.3f s  peak %6.1f MiB\n", a, am / 1024
        ratio = a > 0 ? c / a : 0
        printf "time ratio %.3f (target at most %.2f): %s\n", ratio, t,
            ratio <= t ? "met" : "NOT met"
    }'
