#!/usr/bin/env bash
# The Windows program started under Wine where no X server can be reached: a clear message and
# status 1, as on Linux.
emulator=$1
program=$2
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$emulator" "$program" 2>&1)
status=$?
if [[ $status -ne 1 || $out != *"harmcalc: no display can be reached"* ]]; then
    echo "expected status 1 and a message; got status $status and: $out"
    exit 1
fi
