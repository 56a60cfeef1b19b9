# Shared by the start-up benchmarks, sourced after they define run_once NAME PROGRAM, which runs
# PROGRAM once and appends its figures to the sample file NAME.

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
