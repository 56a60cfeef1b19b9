#!/usr/bin/env bash
# Proof that the fast paths of the field reader and of the display path change no bit. Builds
# harmcalc-verify (release preset) and runs it: the display path on all 2^32 float bit patterns
# and the field reader on every text of up to six characters over "-+.0159eE x\t," and on
# random longer ones, each against the reference kept inside the tool; it must report 0
# differences. Then each build of the tool with a fault planted in the core's sources (a tie
# rounded up, a lost -0, a 19-digit fast path) must report differences; those runs stop soon
# after the first ones. Exits 0 when all of that holds, 1 when not.
#
#   bash bench/verify.sh [THREADS]     6 threads by default; the full sweep takes minutes
set -euo pipefail
cd "$(dirname "$0")/.."

threads=${1:-6}
if ! [[ $threads =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [THREADS]  (a positive whole number)" >&2
    exit 2
fi
readonly faults=(tie-rounded-up lost-negative-zero nineteen-digit-fast-path)
readonly parts=(display display fields)

# shellcheck source=bench/common.sh
source bench/common.sh
build_release harmcalc-verify "${faults[@]/#/harmcalc-verify-}"
tools=$build/tools/verify

failed=0
if ! "$tools/harmcalc-verify" --threads "$threads"; then
    echo "verify.sh: the fast paths differ from the reference" >&2
    failed=1
fi
for i in "${!faults[@]}"; do
    echo
    status=0
    "$tools/harmcalc-verify-${faults[i]}" --threads "$threads" --part "${parts[i]}" \
        --stop-after 1 || status=$?
    if ((status == 1)); then
        echo "planted fault ${faults[i]}: caught"
    else
        echo "verify.sh: the planted fault ${faults[i]} was not caught (status $status)" >&2
        failed=1
    fi
done
exit "$failed"
