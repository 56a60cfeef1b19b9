#!/usr/bin/env bash
# A private Wine for the Windows tests and benchmarks: two fresh prefixes in a temporary folder,
# one with English settings (a full stop) and one with Russian ones (a comma, and the Cyrillic
# bitmap "MS Sans Serif"), Wine's own fonts, no crash dialog, unmanaged windows, and a private
# Xvfb. Each prefix keeps one persistent Wine server from its making to the stop, so that no Wine
# process ever meets a server that is shutting down; nothing is retried. Wine's menu builder is
# off in every Wine made here, so that installers write no launchers or icons into the user's
# home. tools/windows/wine-run.sh runs a program in it.
#
# Every Wine process here starts without address randomisation (setarch -R). Debian's Wine has
# no preloader, whose work is to keep Wine's fixed addresses free before anything else is
# mapped: with the layout random, about one start in five thousand found a mapping on the
# shared user data's page (0x7ffe0000) and ended at once with status 1 and, under
# WINEDEBUG=-all, no word ("failed to map the shared user data: c0000018"). Without
# randomisation every start has the same layout, and that layout works.
#
#   wine-env.sh run [--] COMMAND [ARGS...]   make one, run COMMAND in it, remove it; COMMAND's
#                                            status is the script's, or 1 if the run changed
#                                            what Wine could write in $HOME
#   wine-env.sh start DIR [WATCHED_PID]      make one in the empty or missing folder DIR and
#                                            write its variables to DIR/env; with WATCHED_PID it
#                                            removes itself once that process ends
#   wine-env.sh stop DIR                     end its Wine servers and Xvfb, remove DIR
#
# Inside, these are exported: HARMCALC_WINE_ENV (the folder), WINEPREFIX (the English prefix),
# HARMCALC_WINEPREFIX_RU (the Russian one), HARMCALC_WINEPREFIX_SPARE (an English one no
# process ever runs in, to copy), DISPLAY, WINEDEBUG=-all, and WINEDLLOVERRIDES (the
# caller's, with the menu builder disabled).
set -euo pipefail

# Every Wine call is bounded: a hung Wine must fail a run, not stall it.
readonly boot_timeout=180 reg_timeout=60

die() {
    echo "wine-env.sh: $*" >&2
    exit 1
}

# The caller's overrides with the menu builder disabled; of two entries for one module Wine
# takes the later, so this one goes last.
without_menu_builder() {
    printf '%s' "${1:+$1;}winemenubuilder.exe=d"
}

# The server every Wine process of the prefix $1 talks to until the stop ends it. Without it,
# each server exits a few seconds after its last client, and a process starting meanwhile fails
# to connect. Its standard streams are not the caller's, which it would otherwise hold open.
start_server() {
    local prefix=$1
    WINEPREFIX=$prefix timeout "$reg_timeout" wineserver -p </dev/null >/dev/null \
        2>>"$prefix.wineserver.log" ||
        die "no Wine server for $prefix: $(cat "$prefix.wineserver.log")"
}

# wineboot, fonts and registry settings for one prefix; $2 is "en" or "ru".
make_prefix() {
    local prefix=$1 settings=$2
    # Every Wine process here runs under the locale wine-run.sh gives the prefix: a process
    # whose locale differs from the one the prefix last saw rewrites its regional settings, and
    # one doing so while a test reads them shows the test the other settings.
    local locale=C.UTF-8
    [[ $settings == ru ]] && locale=ru_RU.UTF-8
    in_prefix() {
        setarch -R env -u LANG -u LC_NUMERIC LC_ALL="$locale" WINEPREFIX="$prefix" "$@"
    }
    mkdir -p "$prefix"
    start_server "$prefix"
    # Gecko and Mono are not needed and their install dialogs would wait for ever.
    in_prefix WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mscoree,mshtml=" \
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
    in_prefix timeout "$reg_timeout" wine regedit /S "$(winepath_of "$reg")" \
        >/dev/null 2>&1 || die "regedit failed in $prefix"
    # The desktop and the services wineboot started read the settings before regedit wrote
    # them, and they would live as long as the server: a new server, and a second import that
    # starts them afresh with the settings (-w waits until the old server has gone). Started
    # here, with their streams away from the caller's, they serve the whole run; started by a
    # test, they would hold that test's output open until the stop.
    in_prefix timeout "$reg_timeout" wineserver -k &&
        in_prefix timeout "$reg_timeout" wineserver -w ||
        die "the boot's Wine server in $prefix did not end"
    # An English copy that no Wine process uses, for tests that change settings in a copy of
    # their own: a prefix copied while its server and programs run can be caught mid-write.
    if [[ $settings == en ]]; then
        cp -a "$prefix" "$prefix-spare" || die "the spare copy of $prefix failed"
    fi
    start_server "$prefix"
    in_prefix timeout "$reg_timeout" wine regedit /S "$(winepath_of "$reg")" \
        </dev/null >/dev/null 2>&1 || die "regedit failed in $prefix"
}

# Drive Z: is the Unix root in every prefix.
winepath_of() {
    local path=${1//\//\\}
    printf 'Z:%s' "$path"
}

start_xvfb() {
    local dir=$1
    # Xvfb picks a free display and writes its number once it accepts connections, so parallel
    # runs and a desktop session never collide. -noreset: a server resets when its last client
    # leaves and drops a client connecting meanwhile, as when one prefix's boot ends its Wine
    # processes while the other's connect.
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -dpi 96 -noreset \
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
    # A container may refuse the personality; Wine with a random layout would fail now and then.
    local refusal
    refusal=$(setarch -R true 2>&1) ||
        die "cannot turn address randomisation off for Wine (setarch -R): $refusal"
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    if [[ -n $watched ]]; then
        # Removes everything once the watched process (CTest) is gone, however it ended, and
        # whatever of it was made if the making fails.
        setsid bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done; exec bash "$2" stop "$3"' \
            watchdog "$watched" "${BASH_SOURCE[0]}" "$dir" </dev/null >/dev/null 2>&1 &
    fi
    export WINEDEBUG=-all
    WINEDLLOVERRIDES=$(without_menu_builder "${WINEDLLOVERRIDES:-}")
    export WINEDLLOVERRIDES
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
HARMCALC_WINEPREFIX_SPARE=$dir/en-spare
DISPLAY=$display
WINEDEBUG=-all
WINEDLLOVERRIDES=$WINEDLLOVERRIDES
VARS
}

stop() {
    local dir=$1
    [[ -d $dir ]] || return 0
    # wineserver -k returns once the server and every process of its prefix have ended.
    for prefix in "$dir/en" "$dir/ru"; do
        [[ -d $prefix ]] && WINEPREFIX=$prefix timeout 30 wineserver -k 2>/dev/null || true
    done
    if [[ -s $dir/xvfb.pid ]]; then
        kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
    fi
    rm -rf "$dir"
}

# What a Wine process or a test could leave in a home folder: the visible names at its top (a
# stray file, a desktop or documents folder), and with sizes and times the desktop menus,
# launchers, icons and file types Wine registers, a default prefix and Wine's downloads. The
# hidden state of other programs (a session bus, caches) changes on its own and is left out.
home_listing() {
    local data=${XDG_DATA_HOME:-$HOME/.local/share} config=${XDG_CONFIG_HOME:-$HOME/.config}
    find "$HOME" -mindepth 1 -maxdepth 1 -not -name '.*' -printf '%f\n' 2>/dev/null |
        LC_ALL=C sort
    local folder
    for folder in "$data/applications" "$data/icons" "$data/desktop-directories" \
        "$data/mime" "$config/menus" "$HOME/.wine" "${XDG_CACHE_HOME:-$HOME/.cache}/wine" \
        "$HOME/Desktop"; do
        if [[ -d $folder ]]; then
            find "$folder" -printf '%p %s %T@\n' 2>/dev/null
        fi
    done | LC_ALL=C sort
}

case "${1:-}" in
    run)
        shift
        [[ ${1:-} == -- ]] && shift
        (($# > 0)) || die "run: no command given"
        home_before=$(home_listing)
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
        # Compared once every Wine process has ended (stopping twice is harmless).
        stop "$dir"
        home_after=$(home_listing)
        if ! changes=$(diff <(printf '%s\n' "$home_before") <(printf '%s\n' "$home_after")); then
            echo "wine-env.sh: the run changed $HOME:" >&2
            printf '%s\n' "$changes" >&2
            ((status != 0)) || status=1
        fi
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
