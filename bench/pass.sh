#!/usr/bin/env bash
# Whole passes against their arithmetic floor (pass_bench's ArithmeticFloor: the formulas, the
# checks and the roundings alone, no text read or written): the median of REPS repetitions of
# each, interleaved at random so that drifts of the machine fall on all alike, and each pass's
# ratio to the floor against the 2.5 target. A report: exits 0 whether or not the target is
# met, non-zero only when something fails to build or run.
#
#   bash bench/pass.sh [REPS]     15 repetitions by default
set -euo pipefail
cd "$(dirname "$0")/.."

reps=${1:-15}
if ! [[ $reps =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [REPS]  (a positive whole number)" >&2
    exit 2
fi
readonly target=2.5

# shellcheck source=bench/common.sh
source bench/common.sh
build_release pass_bench

"$build/bench/pass_bench" --benchmark_filter='^(ArithmeticFloor|SingleEndedPass|PushPullPass|SingleEndedPassWithDecimals)$' \
    --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, -v target="$target" '
        $1 ~ /_median"$/ { name = $1; gsub(/"|_median/, "", name); ns[name] = $4; order[++n] = name }
        END {
            floor = ns["ArithmeticFloor"]
            if (floor <= 0) { print "pass.sh: no floor measured" > "/dev/stderr"; exit 1 }
            printf "%-30s %9s %7s\n", "median of each", "ns", "floor x"
            for (i = 1; i <= n; i++)
                printf "%-30s %9.1f %7.2f\n", order[i], ns[order[i]], ns[order[i]] / floor
            r = ns["SingleEndedPass"] / floor
            printf "single-ended pass %.2f x the floor: %s (target <= %.1f)\n", r,
                   r <= target ? "met" : "NOT met", target
        }'
