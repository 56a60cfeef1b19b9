#!/usr/bin/env bash
# A private Wine for the Windows tests and benchmarks: two fresh prefixes in a temporary folder,
# one with English settings (a full stop) and one with Russian ones (a comma, and the Cyrillic
# bitmap "MS Sans Serif"), Wine's own fonts, no crash dialog, unmanaged windows, and a private
# Xvfb. tools/windows/wine-run.sh runs a program in it.
#
#   wine-env.sh run [--] COMMAND [ARGS...]   make one, run COMMAND in it, remove it; COMMAND's
#                                            status is the script's
#   wine-env.sh start DIR [WATCHED_PID]      make one in the empty or missing folder DIR and
#                                            write its variables to DIR/env; with WATCHED_PID it
#                                            removes itself once that process ends
#   wine-env.sh stop DIR                     end its Wine servers and Xvfb, remove DIR
#
# Inside, these are exported: HARMCALC_WINE_ENV (the folder), WINEPREFIX (the English prefix),
# HARMCALC_WINEPREFIX_RU (the Russian one), DISPLAY, WINEDEBUG=-all.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Every Wine call is bounded: a hung Wine must fail a run, not stall it.
readonly boot_timeout=180 reg_timeout=60

die() {
    echo "wine-env.sh: $*" >&2
    exit 1
}

# wineboot, fonts and registry settings for one prefix; $2 is "en" or "ru".
make_prefix() {
    local prefix=$1 settings=$2
    mkdir -p "$prefix"
    # Gecko and Mono are not needed and their install dialogs would wait for ever.
    WINEPREFIX=$prefix WINEDLLOVERRIDES="mscoree,mshtml=" \
        timeout "$boot_timeout" wineboot -i >/dev/null 2>&1 || die "wineboot failed in $prefix"
    # Debian's Wine does not look for its own fonts, so every face would fall back.
    cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"
    local reg=$prefix/settings.reg
    {
        printf 'REGEDIT4\n\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\n"ShowCrashDialog"=dword:00000000\n\n'
        # Without a window manager each destroyed managed window costs about two seconds.
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Managed"="N"\n"Decorated"="Y"\n\n'
        if [[ $settings == ru ]]; then
            printf '[HKEY_CURRENT_USER\\Control Panel\\International]\n'
            printf '"Locale"="00000419"\n"LocaleName"="ru-RU"\n"sDecimal"=","\n"sThousand"=" "\n\n'
        else
            printf '[HKEY_CURRENT_USER\\Control Panel\\International]\n'
            printf '"Locale"="00000409"\n"LocaleName"="en-US"\n"sDecimal"="."\n"sThousand"=","\n\n'
        fi
    } >"$reg"
    WINEPREFIX=$prefix timeout "$reg_timeout" wine regedit /S "$(winepath_of "$reg")" \
        >/dev/null 2>&1 || die "regedit failed in $prefix"
    # Writes the registry to disk now, so the prefix can be copied and the next server reads it.
    WINEPREFIX=$prefix timeout "$reg_timeout" wineserver -w || true
}

# Drive Z: is the Unix root in every prefix.
winepath_of() {
    local path=${1//\//\\}
    printf 'Z:%s' "$path"
}

start_xvfb() {
    local dir=$1
    # Xvfb picks a free display and writes its number once it accepts connections, so parallel
    # runs and a desktop session never collide.
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -dpi 96 \
        3>"$dir/display" >/dev/null 2>"$dir/xvfb.log" </dev/null &
    echo $! >"$dir/xvfb.pid"
    local pid=$!
    for _ in $(seq 100); do
        [[ -s $dir/display ]] && break
        kill -0 "$pid" 2>/dev/null || die "Xvfb did not start: $(cat "$dir/xvfb.log")"
        sleep 0.1
    done
    [[ -s $dir/display ]] || die "Xvfb gave no display within 10 s"
}

start() {
    local dir=$1 watched=${2:-}
    command -v wine >/dev/null || die "wine is missing (tools/deps.sh installs it)"
    command -v Xvfb >/dev/null || die "Xvfb is missing (tools/deps.sh installs it)"
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    if [[ -n $watched ]]; then
        # Removes everything once the watched process (CTest) is gone, however it ended, and
        # whatever of it was made if the making fails.
        setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done; exec bash "$2" stop "$3"' \
            watchdog "$watched" "${BASH_SOURCE[0]}" "$dir" </dev/null >/dev/null 2>&1 &
    fi
    export WINEDEBUG=-all
    start_xvfb "$dir"
    local display
    display=:$(tr -d '[:space:]' <"$dir/display")
    export DISPLAY=$display
    # The two prefixes boot side by side; each takes about 15 s.
    make_prefix "$dir/en" en &
    local en_pid=$!
    make_prefix "$dir/ru" ru || {
        wait "$en_pid" || true
        die "the Russian prefix failed"
    }
    wait "$en_pid" || die "the English prefix failed"
    cat >"$dir/env" <<VARS
HARMCALC_WINE_ENV=$dir
WINEPREFIX=$dir/en
HARMCALC_WINEPREFIX_RU=$dir/ru
DISPLAY=$display
WINEDEBUG=-all
VARS
}

stop() {
    local dir=$1
    [[ -d $dir ]] || return 0
    for prefix in "$dir/en" "$dir/ru"; do
        [[ -d $prefix ]] && WINEPREFIX=$prefix timeout 30 wineserver -k 2>/dev/null || true
    done
    if [[ -s $dir/xvfb.pid ]]; then
        kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
    fi
    rm -rf "$dir"
}

case "${1:-}" in
    run)
        shift
        [[ ${1:-} == -- ]] && shift
        (($# > 0)) || die "run: no command given"
        dir=$(mktemp -d "${TMPDIR:-/tmp}/harmcalc-wine.XXXXXX")
        trap 'stop "$dir"' EXIT
        trap 'exit 130' INT TERM
        start "$dir"
        set -a
        # shellcheck source=/dev/null
        . "$dir/env"
        set +a
        status=0
        "$@" || status=$?
        exit $status
        ;;
    start)
        (($# >= 2)) || die "usage: wine-env.sh start DIR [WATCHED_PID]"
        start "$2" "${3:-}"
        ;;
    stop)
        (($# == 2)) || die "usage: wine-env.sh stop DIR"
        stop "$2"
        ;;
    *)
        echo "usage: wine-env.sh run [--] COMMAND [ARGS...] | start DIR [WATCHED_PID] | stop DIR" >&2
        exit 2
        ;;
esac
