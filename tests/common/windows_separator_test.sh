#!/usr/bin/env bash
# The Windows companion under Region settings with unusual decimal separators, which Windows lets
# a user set: a separator that would break the columns gives a full stop, any other is written.
# It works in a prefix of its own, so the other tests keep their settings.
#
#   own_prefix.sh windows_separator_test.sh WINE_RUN HARMCALC_CLI_EXE
set -euo pipefail

wine_run=$1 cli=$2
# Its own copy, so that no other test meets the settings it writes.
if [[ -z ${HARMCALC_OWN_WINEPREFIX:-} ]]; then
    echo "windows_separator_test.sh: needs a prefix of its own (tests/windows/own_prefix.sh)" >&2
    exit 1
fi
prefix=$HARMCALC_OWN_WINEPREFIX
work=$(mktemp -d --tmpdir harmcalc-separator-test.XXXXXX)
trap 'rm -rf "$work"' EXIT

failures=0
# check NAME SEPARATOR WRITTEN: the single form and a batch under the separator SEPARATOR.
check() {
    local name=$1 separator=$2 written=$3
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\International]\n"sDecimal"="%s"\n' \
        "$separator" >"$work/settings.reg"
    # Through wine-run.sh, under the locale it gives English settings: a Wine process whose
    # locale differs from the one the prefix last saw rewrites its regional settings.
    WINEPREFIX=$prefix HARMCALC_WINE_SETTINGS=en HARMCALC_WINE_TIMEOUT=60 "$wine_run" \
        regedit /S "Z:${work//\//\\}\\settings.reg" >/dev/null 2>&1 || {
        echo "FAIL $name: regedit failed"
        failures=$((failures + 1))
        return
    }
    local single batch
    single=$(WINEPREFIX=$prefix HARMCALC_WINE_SETTINGS=en "$wine_run" "$cli" se 100 75 50 27 5 |
        tr -d '\r' | head -1)
    batch=$(printf 'se\t100\t75\t50\t27\t5\n' |
        WINEPREFIX=$prefix HARMCALC_WINE_SETTINGS=en "$wine_run" "$cli" --batch | tr -d '\r')
    local want_single want_batch
    want_single=$(printf 'Кг2 (%%)\t2%s62' "$written")
    want_batch=$(printf '2%s62\t0%s35\t0%s52\t2%s7' "$written" "$written" "$written" "$written")
    if [[ $single == "$want_single" && $batch == "$want_batch" ]]; then
        echo "ok   $name"
    else
        echo "FAIL $name: single form '$single', batch '$batch'"
        failures=$((failures + 1))
    fi
}

check Comma ',' ','
check NumberSign '#' '#'
check Tab $'\t' '.'
check Space ' ' '.'
check Digit '5' '.'
check TwoCharacters ',,' '.'
check ThreeCharacters 'dec' '.'
exit $((failures > 0))
