#!/usr/bin/env bash
# Batch throughput of the companion against a plain mawk program that computes the same
# formulas and prints four numbers a line, on a reproducible file of mixed se and pp lines:
# best wall time of each over RUNS runs, a run of each in turn, and the peak resident memory of
# each. The companion runs a line at a time (--jobs 1, target 0.10 of mawk's time) and on six
# threads (--jobs 6, target 0.035 of mawk's time, at least 4 times the single thread, and a peak
# of at most 4 MiB and 1 MiB a thread). A report: exits 0 whether or not the targets are met,
# non-zero only when something fails to build or run.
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
readonly target_single=0.10 target_threads=0.035 threads=6
readonly seed=20261222

# shellcheck source=bench/common.sh
source bench/common.sh
require_tools throughput.sh mawk /usr/bin/time

build_release harmcalc-cli
cli=$build/cli/harmcalc-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cases=$work/cases.tsv
mawk -v seed="$seed" -v lines="$lines" -f bench/throughput/cases.awk >"$cases"
echo "cases: $lines lines, $(wc -c <"$cases") bytes, md5 $(md5sum <"$cases" | cut -d' ' -f1)"

# One run of a program: appends "seconds KiB" to the named sample file and keeps the output as
# NAME.out. The wall clock is bash's, in microseconds, around /usr/bin/time (which costs every
# program the same): time's own counts hundredths, a fifth of the threaded target.
run_once() {
    local name=$1 start end kib
    shift
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$work/time" "$@" <"$cases" >"$work/$name.out"
    end=$EPOCHREALTIME
    kib=$(tail -n 1 "$work/time")
    awk -v s="$start" -v e="$end" -v k="$kib" 'BEGIN { printf "%.6f %d\n", e - s, k }' \
        >>"$work/$name"
}

# The three side by side, a run of each in turn, so that the machine's speed, which other work
# moves by half within minutes here, moves them alike; the best of each (the least disturbed)
# and the most memory any run of it took.
for ((run = 0; run < runs; run++)); do
    run_once one "$cli" --batch --jobs 1
    run_once many "$cli" --batch --jobs "$threads"
    run_once awk mawk -f bench/throughput/reference.awk
done
best() {
    awk 'NR == 1 || $1 < s { s = $1 } $2 > k { k = $2 } END { print s, k }' "$work/$1"
}
read -r one_seconds one_kib < <(best one)
read -r many_seconds many_kib < <(best many)
read -r awk_seconds awk_kib < <(best awk)
if ! cmp -s "$work/many.out" "$work/one.out"; then
    echo "throughput.sh: the answers on $threads threads differ from a line at a time" >&2
    exit 1
fi
one_lines=$(wc -l <"$work/one.out")
many_lines=$(wc -l <"$work/many.out")
awk_lines=$(wc -l <"$work/awk.out")
if ((one_lines != lines || many_lines != lines || awk_lines != lines)); then
    echo "throughput.sh: expected $lines lines, got $one_lines, $many_lines and $awk_lines" >&2
    exit 1
fi

awk -v o="$one_seconds" -v m="$many_seconds" -v a="$awk_seconds" -v om="$one_kib" \
    -v mm="$many_kib" -v am="$awk_kib" -v ts="$target_single" -v tt="$target_threads" \
    -v n="$threads" \
    'function verdict(ok) { return ok ? "met" : "NOT met" }
    BEGIN {
        printf "harmcalc-cli --batch --jobs 1  %6.3f s  peak %6.1f MiB\n", o, om / 1024
        printf "harmcalc-cli --batch --jobs %d  %6.3f s  peak %6.1f MiB\n", n, m, mm / 1024
        printf "mawk reference                %6.3f s  peak %6.1f MiB\n", a, am / 1024
        one = a > 0 ? o / a : 0
        many = a > 0 ? m / a : 0
        printf "one thread: time ratio %.3f (target at most %.3f): %s\n", one, ts,
            verdict(one <= ts)
        printf "%d threads: time ratio %.3f (target at most %.3f): %s\n", n, many, tt,
            verdict(many <= tt)
        printf "%d threads: %.2f x one thread (target at least 4): %s\n", n, (m > 0 ? o / m : 0),
            verdict(m > 0 && o / m >= 4)
        printf "%d threads: peak %.1f MiB (target at most %d): %s\n", n, mm / 1024, 4 + n,
            verdict(mm / 1024 <= 4 + n)
    }'
