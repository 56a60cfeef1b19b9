#!/usr/bin/env bash
# Runs a command whose Wine programs get a prefix and a Wine server of their own: a copy of the
# tests' spare English prefix, which no Wine process uses (a prefix copied while its programs run
# can be caught mid-write). For a case whose traffic through the shared English server would
# otherwise reach the cases that start beside it, or one that changes the prefix's settings.
#
#   own_prefix.sh COMMAND [ARGS...]     COMMAND's status is the script's; COMMAND finds the copy
#                                       in WINEPREFIX and in HARMCALC_OWN_WINEPREFIX
set -euo pipefail

if [[ -z ${HARMCALC_WINEPREFIX_SPARE:-} || -z ${HARMCALC_WINE_ENV:-} ]]; then
    echo "own_prefix.sh: needs the tests' Wine (tools/windows/wine-env.sh)" >&2
    exit 1
fi
work=$(mktemp -d --tmpdir harmcalc-own-prefix.XXXXXX)
prefix=$work/prefix
cleanup() {
    # The server writes the registry back as it ends: the folder goes once it has gone.
    WINEPREFIX=$prefix timeout 30 wineserver -k 2>/dev/null || true
    WINEPREFIX=$prefix timeout 30 wineserver -w 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp -a "$HARMCALC_WINEPREFIX_SPARE" "$prefix"
# One server for the copy's whole life: a server that ends after its last client could be met
# by the next process while it shuts down.
WINEPREFIX=$prefix timeout 30 wineserver -p </dev/null >/dev/null 2>&1 || {
    echo "own_prefix.sh: no Wine server for the copied prefix" >&2
    exit 1
}
status=0
WINEPREFIX=$prefix HARMCALC_OWN_WINEPREFIX=$prefix HARMCALC_WINE_SETTINGS=en "$@" || status=$?
exit "$status"
