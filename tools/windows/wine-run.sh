#!/bin/sh
# Runs one Windows program under the Wine that tools/windows/wine-env.sh prepared: the CMake
# toolchain's emulator, so CTest runs every .exe through it. Standard streams and the exit
# status pass through unchanged. A POSIX shell script: bash would warn on standard error about a
# locale that glibc lacks, and the programs' standard error is part of what the tests check.
#
#   wine-run.sh PROGRAM.exe [ARGS...]
#
# The prefix follows the caller's locale as a Linux program would: LC_ALL (or LC_NUMERIC, LANG)
# naming Russian picks the Russian prefix (a comma), anything else the English one (a full
# stop). HARMCALC_WINE_SETTINGS ("en" or "ru") overrides that. HARMCALC_WINE_TIMEOUT bounds the
# run, in seconds (120 by default). Outside a prepared Wine it makes one for this call alone.
set -eu

if [ $# -eq 0 ]; then
    echo "usage: wine-run.sh PROGRAM.exe [ARGS...]" >&2
    exit 2
fi

settings=${HARMCALC_WINE_SETTINGS:-}
if [ -z "$settings" ]; then
    case "${LC_ALL:-${LC_NUMERIC:-${LANG:-}}}" in
        ru* | *_RU* | *-RU*) settings=ru ;;
        *) settings=en ;;
    esac
fi
if [ -z "${HARMCALC_WINE_ENV:-}" ]; then
    exec env LC_ALL=C.UTF-8 HARMCALC_WINE_SETTINGS="$settings" \
        bash "$(dirname "$0")/wine-env.sh" run -- "$0" "$@"
fi
# Wine takes the user's locale and the code page from the Unix locale's name (glibc need not
# have it), and each prefix carries the matching regional settings in its registry; wine-env.sh
# makes each prefix under the same locale, so that no process finds it changed.
wine_locale=C.UTF-8
if [ "$settings" = ru ]; then
    WINEPREFIX=$HARMCALC_WINEPREFIX_RU
    wine_locale=ru_RU.UTF-8
fi
export WINEPREFIX
export WINEDEBUG=-all
# No launchers or icons in the user's home, whatever overrides the caller set (Wine takes the
# later of two entries).
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
# The foreground mode keeps Ctrl+C reaching an interactive program; the kill ends one that
# ignores the first signal. Wine runs without address randomisation (wine-env.sh says why).
exec env -u LANG -u LC_NUMERIC LC_ALL="$wine_locale" \
    timeout --foreground -k 10 "${HARMCALC_WINE_TIMEOUT:-120}" setarch -R wine "$@"
