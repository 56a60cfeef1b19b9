#!/usr/bin/env bash
# On a bare X server with no session bus, the program must leave nothing behind: no bus daemon
# (or anything else) running after it ends, and no file or folder made anywhere, whatever
# XDG_RUNTIME_DIR and TMPDIR say; a plain start prints nothing. Each row runs the program on a
# private Xvfb under strace, waits for its main window to be mapped, and ends it as a window
# manager would end a session: by signal.
set -u
program=$1
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xwininfo xprop strace pgrep; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing (tools/deps.sh test installs it)"
        exit 1
    fi
done
# Without -noreset the server resets whenever its last client leaves, and drops a client that
# connects meanwhile: each xwininfo below is such a last client, and the program could meet the
# reset ("could not connect to display").
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
display=":$(tr -d '[:space:]' <"$work/display")"

# The program's mapped top-level window, if there is one yet: with no window manager, top-levels
# are the root's children.
program_window() {
    local id
    for id in $(xwininfo -display "$display" -root -children 2>/dev/null |
        awk '/\("harmcalc" "harmcalc"\)/ { print $1 }'); do
        if xwininfo -display "$display" -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id"
            return
        fi
    done
}

# Calls that made something, as strace shows the successful ones.
readonly made='(^|[^a-z_])(mkdir|mkdirat|creat|mknod|mknodat|link|linkat|symlink|symlinkat|rename|renameat|renameat2)\(|O_CREAT'

failed=0
fail() {
    echo "$row: $*"
    failed=1
}

# row NAME [VAR=VALUE | -u VAR]...: the program in an environment of env's arguments.
row() {
    row=$1
    shift
    local out=$work/$row.out trace=$work/$row.trace window='' pid=''
    env -u DBUS_SESSION_BUS_ADDRESS -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" \
        HOME="$work/home" DISPLAY="$display" setsid strace -f -qq -e trace=%file -e status=successful \
        -o "$trace" "$program" >"$out" 2>&1 &
    local session=$!
    # Only a guard against a hang: the window is up long before.
    for _ in $(seq 300); do
        window=$(program_window)
        [[ -n $window ]] && break
        if ! kill -0 "$session" 2>/dev/null; then
            fail "the program ended before it was asked to:"
            cat "$out"
            return
        fi
        sleep 0.1
    done
    if [[ -z $window ]]; then
        fail "no window within 30 s"
        pkill -KILL -s "$session"
        return
    fi
    pid=$(xprop -display "$display" -id "$window" _NET_WM_PID | awk '{ print $NF }')
    kill -TERM "$pid"
    while kill -0 "$pid" 2>/dev/null; do
        sleep 0.05
    done
    # strace ends with the last process it traces: at once, unless the program left one.
    for _ in $(seq 50); do
        kill -0 "$session" 2>/dev/null || break
        sleep 0.1
    done
    local left
    left=$(pgrep -s "$session" -a || true)
    if [[ -n $left ]]; then
        fail "processes left behind in the program's session:"
        echo "$left"
        pkill -KILL -s "$session"
    fi
    wait "$session" 2>/dev/null
    # A daemon may leave the session on its own; the trace knows every process it followed.
    local traced
    for traced in $(awk '{ print $1 }' "$trace" | sort -u); do
        if [[ $traced != "$session" ]] && kill -0 "$traced" 2>/dev/null; then
            fail "a process the program started still runs: $(ps -o args= -p "$traced")"
            kill -KILL "$traced"
        fi
    done
    if grep -E "$made" "$trace" >"$work/made"; then
        fail "the program made files or folders:"
        cat "$work/made"
    fi
    if [[ -s $out ]]; then
        fail "the program printed:"
        cat "$out"
    fi
}

# A home of its own, so that even a faulty program writes nothing into the real one.
mkdir -m 700 "$work/runtime" "$work/empty_tmp" "$work/home"
row PlainStart XDG_RUNTIME_DIR="$work/runtime"
row NoRuntimeFolderAndAnEmptyTmpdir -u XDG_RUNTIME_DIR TMPDIR="$work/empty_tmp"
row RuntimeFolderMissing XDG_RUNTIME_DIR="$work/missing"
if [[ -n $(find "$work/empty_tmp" "$work/home" -mindepth 1) || -e $work/missing ]]; then
    row=Folders fail "something was made in the home, the temporary or the missing runtime folder"
fi
exit $failed
