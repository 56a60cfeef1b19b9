#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the tree the way a desktop and a software
# centre read it. Arguments: cmake, the build folder, the application id, the package version.
set -euo pipefail

cmake=$1 build=$2 app_id=$3 version=$4
russian_name='Расчёт коэффициента гармоник'

prefix=$(mktemp -d "${TMPDIR:-/tmp}/harmcalc-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

log=$("$cmake" --install "$build" --prefix "$prefix" 2>&1) || { echo "$log" >&2; exit 1; }

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

desktop=share/applications/$app_id.desktop
metainfo=share/metainfo/$app_id.metainfo.xml

for program in bin/harmcalc bin/harmcalc-cli; do
    [ -f "$prefix/$program" ] && [ -x "$prefix/$program" ] || fail "$program is not an installed program"
done
for file in "$desktop" "$metainfo" share/man/man1/harmcalc.1.gz share/man/man1/harmcalc-cli.1.gz \
    share/doc/harmcalc/copyright share/doc/harmcalc/changelog.gz; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
# man finds the installed pages by name under the prefix.
for name in harmcalc harmcalc-cli; do
    MANPATH=$prefix/share/man man -w "$name" >/dev/null 2>&1 || fail "man does not find $name"
done
# Each icon must be the size its folder promises, or the desktop scales the wrong one.
for size in 16 32 48 64 128 256; do
    icon=share/icons/hicolor/${size}x${size}/apps/$app_id.png
    if [ -f "$prefix/$icon" ]; then
        file -b "$prefix/$icon" | grep -q "^PNG image data, $size x $size," \
            || fail "$icon is not a $size x $size PNG: $(file -b "$prefix/$icon")"
    else
        fail "$icon is not installed"
    fi
done
# Build products and headers stay out of the installed tree.
stray=$(cd "$prefix" && find . -type f ! -path './bin/*' ! -path './share/*')
[ -z "$stray" ] || fail "unexpected files installed: $stray"

# The programs run from the installed tree, away from the build folder.
"$prefix/bin/harmcalc-cli" --version >/dev/null || fail "the installed harmcalc-cli does not run"

if [ -f "$prefix/$desktop" ]; then
    # Any output is a finding (errors, warnings or hints): the entry must come out clean.
    report=$(desktop-file-validate "$prefix/$desktop" 2>&1) || fail "desktop-file-validate: $report"
    [ -z "$report" ] || fail "desktop-file-validate reports: $report"
    for line in "Name[ru]=$russian_name" "Exec=harmcalc" "Icon=$app_id"; do
        grep -qxF "$line" "$prefix/$desktop" || fail "$desktop lacks the line $line"
    done
fi

if [ -f "$prefix/$metainfo" ]; then
    # --strict fails on errors, warnings and infos alike; only pedantic hints may remain (the
    # capitals of the id's last part, kept as desktop entry names usually have them).
    report=$(appstreamcli validate --no-net --strict "$prefix/$metainfo" 2>&1) \
        || fail "appstreamcli validate: $report"
    # The tree check ties the record to the installed desktop entry and icons.
    report=$(appstreamcli validate-tree --no-net --strict "$prefix" 2>&1) \
        || fail "appstreamcli validate-tree: $report"
    grep -qF "<release version=\"$version\" date=\"" "$prefix/$metainfo" \
        || fail "$metainfo does not list release $version"
    grep -qF "<name xml:lang=\"ru\">$russian_name</name>" "$prefix/$metainfo" \
        || fail "$metainfo lacks the Russian name"
    grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$prefix/$metainfo" \
        || fail "$metainfo does not launch $app_id.desktop"
fi

[ "$failures" -eq 0 ] || { echo "$failures finding(s)" >&2; exit 1; }
echo "installed tree of $app_id $version checks out"
