#!/usr/bin/env bash
# On a bare X server with no session bus, the program must not leave a bus daemon (or anything
# else) running after it ends. Runs the program on a private Xvfb and ends it as a window
# manager would end a session: by signal, after its first window is up.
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

if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is missing (tools/deps.sh test installs it)"
    exit 1
fi
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
display=":$(tr -d '[:space:]' <"$work/display")"

# Whatever the program starts stays in its session; count what is left of it afterwards.
env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    DISPLAY="$display" setsid "$program" >"$work/out" 2>&1 &
pid=$!
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the program ended before it was asked to:"
    cat "$work/out"
    exit 1
fi
kill -TERM "$pid"
wait "$pid" 2>/dev/null
sleep 0.5
left=$(pgrep -s "$pid" -a || true)
if [[ -n $left ]]; then
    echo "processes left behind in the program's session:"
    echo "$left"
    pkill -s "$pid"
    exit 1
fi
