#!/usr/bin/env bash
# The program started where no display can be reached: a clear message and status 1.
program=$1
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
status=$?
if [[ $status -ne 1 || $out != *"no display found"* ]]; then
    echo "expected status 1 and a message; got status $status and: $out"
    exit 1
fi
