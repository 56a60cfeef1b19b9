#!/usr/bin/env bash
# wine-run.sh starts Wine without address randomisation (a random layout now and then leaves
# Wine's fixed addresses taken, and the program never starts), in the prefix and under the
# locale that the caller's locale picks. A stand-in for wine reports what it was given.
#
#   wine_run_test.sh WINE_RUN
set -euo pipefail

wine_run=$1
work=$(mktemp -d --tmpdir harmcalc-wine-run-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
cat >"$work/wine" <<'STAND_IN'
#!/bin/sh
printf '%s %s %s %s\n' "$(cat /proc/self/personality)" "$WINEPREFIX" "$LC_ALL" "$*"
STAND_IN
chmod +x "$work/wine"

failures=0
# check NAME EXPECTED VARIABLE=VALUE...: one run of wine-run.sh with those variables set.
check() {
    local name=$1 expected=$2 got
    shift 2
    got=$(env -i PATH="$work:/usr/bin:/bin" HARMCALC_WINE_ENV="$work" WINEPREFIX="$work/en" \
        HARMCALC_WINEPREFIX_RU="$work/ru" "$@" sh "$wine_run" program.exe an argument)
    if [[ $got == "$expected" ]]; then
        echo "ok   $name"
    else
        echo "FAIL $name: '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
}

# 00040000: ADDR_NO_RANDOMIZE, and no other personality flag.
check English "00040000 $work/en C.UTF-8 program.exe an argument" LC_ALL=C.UTF-8
check Russian "00040000 $work/ru ru_RU.UTF-8 program.exe an argument" LC_ALL=ru_RU.UTF-8
check RussianNumbers "00040000 $work/ru ru_RU.UTF-8 program.exe an argument" \
    LANG=C.UTF-8 LC_NUMERIC=ru_RU.UTF-8
check Overridden "00040000 $work/en C.UTF-8 program.exe an argument" \
    LC_ALL=ru_RU.UTF-8 HARMCALC_WINE_SETTINGS=en
exit $((failures > 0))
