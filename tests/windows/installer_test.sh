#!/usr/bin/env bash
# What a Windows user downloads, used as a user would, under the tests' Wine: the installer made
# by cpack installs silently under Program Files with a Start-menu link and a registered
# uninstaller whose entry says where, how big and by whom, the installed programs start and
# carry their version records, and the uninstaller takes everything away again, the vendor's
# key included. A second install, under Russian settings into a folder of the user's, speaks
# Russian and removes the folder it made there but not the user's. The ZIP holds the two
# executables and the licence.
#
#   installer_test.sh CPACK BUILD_DIR WINE_RUN VERSION WINDRES
set -euo pipefail
cpack=$1 build=$2 wine_run=$3 version=$4 windres=$5

: "${WINEPREFIX:?run under tools/windows/wine-env.sh (CTest does)}"
: "${HARMCALC_WINEPREFIX_RU:?run under tools/windows/wine-env.sh (CTest does)}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
windows_path() {
    local path=${1//\//\\}
    printf 'Z:%s' "$path"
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

title="Расчёт коэффициента гармоник"
# The pages' texts are compressed inside the installer; the script cpack compiled them from
# shows what they say: the program's name and version at the foot instead of NSIS's own, room
# for a third line in the headings, and the box that starts the program.
script=$work/_CPack_Packages/win64/NSIS/project.nsi
grep -qxF "  BrandingText \"$title $version\"" "$script" ||
    fail "branding: $(grep Branding "$script")"
for define in MUI_WELCOMEPAGE_TITLE_3LINES MUI_FINISHPAGE_TITLE_3LINES \
    'MUI_FINISHPAGE_RUN "$INSTDIR\.\harmcalc.exe"'; do
    grep -qF "!define $define" "$script" || fail "the installer script lacks $define"
done

key='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\harmcalc'
vendor_key='HKEY_LOCAL_MACHINE\Software\The harmcalc authors'

# The entry as Windows' list of programs reads it, through a registry export (UTF-16), so that
# the Russian texts are compared exactly.
read_entry() {
    rm -f "$work/entry.reg"
    "$wine_run" regedit /E "$(windows_path "$work/entry.reg")" "$key" || fail "no entry $key"
    iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | tr -d '\r'
}
registered() {
    "$wine_run" reg query "$1" >/dev/null 2>&1
}
# The version record Explorer shows, read back from the installed executable.
version_record() {
    "$windres" -i "$1" -O rc | grep -aE '^ *VALUE "(OriginalFilename|InternalName|FileVersion)"'
}

# --- English settings, the default folder ---
export HARMCALC_WINE_SETTINGS=en
drive_c=$WINEPREFIX/drive_c
folder=$drive_c/Program\ Files/harmcalc
menu=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/$title
[[ ! -e $folder ]] || fail "already installed in $folder"

"$wine_run" "$(windows_path "$installer")" /S || fail "the installer failed ($?)"
for file in harmcalc.exe harmcalc-cli.exe LICENSE.txt Uninstall.exe; do
    [[ -f $folder/$file ]] || fail "$file is not in $folder"
done
[[ -f $menu/$title.lnk ]] || fail "no Start-menu link '$title' in $menu"
# The link names its target; Windows shows the target's icon, the program's own.
strings -a "$menu/$title.lnk" | grep -qF 'C:\Program Files\harmcalc\harmcalc.exe' ||
    fail "the Start-menu link does not point at harmcalc.exe"
# The installer speaks the user's language, and so does the uninstaller's link.
[[ -f $menu/Uninstall.lnk && ! -e $menu/Удалить.lnk ]] ||
    fail "the uninstaller's link under English settings: $(ls "$menu")"

entry=$(read_entry)
size_kib=$(find "$folder" -type f -printf '%s\n' | awk '{ s += $1 } END { print int(s / 1024) }')
for line in "\"DisplayName\"=\"$title\"" \
    "\"DisplayVersion\"=\"$version\"" \
    '"Publisher"="The harmcalc authors"' \
    '"URLInfoAbout"="https://harmcalc.net/"' \
    '"DisplayIcon"="C:\\Program Files\\harmcalc\\harmcalc.exe"' \
    '"InstallLocation"="C:\\Program Files\\harmcalc"' \
    '"UninstallString"="\"C:\\Program Files\\harmcalc\\Uninstall.exe\""' \
    '"QuietUninstallString"="\"C:\\Program Files\\harmcalc\\Uninstall.exe\" /S"' \
    "$(printf '"EstimatedSize"=dword:%08x' "$size_kib")"; do
    grep -qxF "$line" <<<"$entry" || fail "the entry lacks $line: $entry"
done
registered "$vendor_key\\harmcalc" || fail "no $vendor_key\\harmcalc"

# --- the installed programs start and say what they are ---
[[ $("$wine_run" 'C:\Program Files\harmcalc\harmcalc-cli.exe' --version | tr -d '\r') == \
    "harmcalc-cli "* ]] || fail "the installed harmcalc-cli.exe does not run"
for name in harmcalc harmcalc-cli; do
    record=$(version_record "$folder/$name.exe") || fail "$name.exe has no version record"
    grep -qF "VALUE \"OriginalFilename\", \"$name.exe\"" <<<"$record" ||
        fail "$name.exe's version record: $record"
done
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

# --- uninstall, as the entry's silent command does it ---
# The uninstaller copies itself away and returns at once; the copy does the work, the vendor's
# key last.
"$wine_run" 'C:\Program Files\harmcalc\Uninstall.exe' /S || fail "the uninstaller failed ($?)"
for _ in $(seq 60); do
    [[ -e $folder || -e $menu ]] || registered "$vendor_key" || break
    sleep 0.5
done
[[ ! -e $folder ]] || fail "left behind: $(ls -A "$folder")"
[[ ! -e $menu ]] || fail "left behind in the Start menu: $(ls -A "$menu")"
! registered "$key" || fail "the uninstall entry $key is still registered"
! registered "$vendor_key" || fail "the empty vendor key $vendor_key is left behind"

# --- Russian settings, a folder of the user's ---
export HARMCALC_WINE_SETTINGS=ru
drive_c=$HARMCALC_WINEPREFIX_RU/drive_c
menu=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/$title
# The user's own empty folder; the installer makes the two below it.
mkdir "$drive_c/Tools"
folder=$drive_c/Tools/Программы/harmcalc
"$wine_run" "$(windows_path "$installer")" /S '/D=C:\Tools\Программы\harmcalc' ||
    fail "the installer failed in the user's folder ($?)"
[[ -f $folder/harmcalc.exe ]] || fail "harmcalc.exe is not in $folder"
[[ -f $menu/Удалить.lnk && ! -e $menu/Uninstall.lnk ]] ||
    fail "the uninstaller's link under Russian settings: $(ls "$menu")"
grep -qxF '"InstallLocation"="C:\\Tools\\Программы\\harmcalc"' <<<"$(read_entry)" ||
    fail "the entry does not name C:\\Tools\\Программы\\harmcalc"

# Run from a copy outside the folder with _?=, the uninstaller works in place and returns when
# done, so that what it leaves can be checked (NSIS's own copy does the same).
cp "$folder/Uninstall.exe" "$work/Uninstall.exe"
"$wine_run" "$(windows_path "$work/Uninstall.exe")" /S '_?=C:\Tools\Программы\harmcalc' ||
    fail "the uninstaller failed in the user's folder ($?)"
[[ ! -e $drive_c/Tools/Программы ]] || fail "left behind: the folder the installer made"
[[ -d $drive_c/Tools ]] || fail "the uninstaller removed the user's own folder C:\\Tools"
[[ ! -e $menu ]] || fail "left behind in the Start menu: $(ls -A "$menu")"
! registered "$vendor_key" || fail "the empty vendor key $vendor_key is left behind"
echo "installed, started, closed and uninstalled cleanly, under both settings"
