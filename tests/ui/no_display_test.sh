#!/usr/bin/env bash
# The program started where no display can be reached: a clear message and status 1, whether no
# display is named at all, the named X server is not there, or the platform is unknown.
program=$1
failed=0
expect_clear_end() {
    local what=$1 out status
    shift
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" 2>&1)
    status=$?
    if [[ $status -ne 1 || $out != *"harmcalc: no display"* ]]; then
        echo "$what: expected status 1 and a message; got status $status and: $out"
        failed=1
    fi
}
expect_clear_end "no display"
# A display number no X server here listens on.
expect_clear_end "absent X server" DISPLAY=:65500
expect_clear_end "unknown platform" QT_QPA_PLATFORM=no-such-platform
exit $failed
