#!/usr/bin/env bash
# What a Windows user downloads, used as a user would, under the tests' Wine: the installer made
# by cpack installs silently under Program Files with a Start-menu link and a registered
# uninstaller, the installed programs start, and the uninstaller takes everything away again.
# The ZIP holds the two executables and the licence.
#
#   installer_test.sh CPACK BUILD_DIR WINE_RUN VERSION
set -euo pipefail
cpack=$1 build=$2 wine_run=$3 version=$4

# The settings pick the prefix; the installer speaks Russian under either.
export HARMCALC_WINE_SETTINGS=en
: "${WINEPREFIX:?run under tools/windows/wine-env.sh (CTest does)}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cpack" -G "NSIS;ZIP" -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
installer=$work/harmcalc-$version-win64.exe
zip=$work/harmcalc-$version-win64.zip
[[ -f $installer ]] || fail "no installer $installer"
[[ -f $zip ]] || fail "no ZIP $zip"

expected_zip="harmcalc-$version-win64/LICENSE.txt
harmcalc-$version-win64/harmcalc-cli.exe
harmcalc-$version-win64/harmcalc.exe"
[[ $(unzip -Z1 "$zip" | grep -v '/$' | sort) == "$expected_zip" ]] ||
    fail "the ZIP holds: $(unzip -Z1 "$zip" | tr '\n' ' ')"

drive_c=$WINEPREFIX/drive_c
folder=$drive_c/Program\ Files/harmcalc
title="Расчёт коэффициента гармоник"
menu=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/$title
key='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\harmcalc'
[[ ! -e $folder ]] || fail "already installed in $folder"

# --- install ---
"$wine_run" "$(printf 'Z:%s' "${installer//\//\\}")" /S || fail "the installer failed ($?)"
for file in harmcalc.exe harmcalc-cli.exe LICENSE.txt Uninstall.exe; do
    [[ -f $folder/$file ]] || fail "$file is not in $folder"
done
[[ -f $menu/$title.lnk ]] || fail "no Start-menu link '$title' in $menu"
# The link names its target; Windows shows the target's icon, the program's own.
strings -a "$menu/$title.lnk" | grep -qF 'C:\Program Files\harmcalc\harmcalc.exe' ||
    fail "the Start-menu link does not point at harmcalc.exe"

# The uninstaller as Windows' list of programs sees it, read back through a registry export
# (UTF-16), so that the Russian name is compared exactly.
"$wine_run" regedit /E "$(printf 'Z:%s' "${work//\//\\}")\\uninstall.reg" "$key" ||
    fail "no uninstall entry $key"
entry=$(iconv -f UTF-16 -t UTF-8 "$work/uninstall.reg" | tr -d '\r')
grep -qxF "\"DisplayName\"=\"$title\"" <<<"$entry" || fail "uninstall entry: $entry"
grep -qxF '"UninstallString"="\"C:\\Program Files\\harmcalc\\Uninstall.exe\""' <<<"$entry" ||
    fail "uninstall entry: $entry"
grep -qxF '"DisplayIcon"="C:\\Program Files\\harmcalc\\harmcalc.exe"' <<<"$entry" ||
    fail "uninstall entry: $entry"

# --- the installed programs start ---
[[ $("$wine_run" 'C:\Program Files\harmcalc\harmcalc-cli.exe' --version | tr -d '\r') == \
    "harmcalc-cli "* ]] || fail "the installed harmcalc-cli.exe does not run"
# The windowed program opens its main window and ends when that window is closed (taskkill
# without /F asks the windows to close, as the frame's close button does).
HARMCALC_WINE_TIMEOUT=60 "$wine_run" 'C:\Program Files\harmcalc\harmcalc.exe' &
program=$!
closed=
for _ in $(seq 40); do
    sleep 0.5
    kill -0 "$program" 2>/dev/null || fail "harmcalc.exe ended before it was closed"
    if "$wine_run" taskkill /IM harmcalc.exe >/dev/null 2>&1; then
        closed=yes
        break
    fi
done
[[ -n $closed ]] || fail "harmcalc.exe showed no window to close"
wait "$program" || fail "harmcalc.exe ended with status $? when closed"

# --- uninstall ---
# The uninstaller copies itself away and returns at once; the copy does the work.
"$wine_run" 'C:\Program Files\harmcalc\Uninstall.exe' /S || fail "the uninstaller failed ($?)"
for _ in $(seq 60); do
    [[ -e $folder || -e $menu ]] || break
    sleep 0.5
done
[[ ! -e $folder ]] || fail "left behind: $(ls -A "$folder")"
[[ ! -e $menu ]] || fail "left behind in the Start menu: $(ls -A "$menu")"
if "$wine_run" reg query "$key" >/dev/null 2>&1; then
    fail "the uninstall entry $key is still registered"
fi
echo "installed, started, closed and uninstalled cleanly"
