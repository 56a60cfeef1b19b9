#!/usr/bin/env bash
# Builds the Debian package with CPack into a scratch folder, reads it back with dpkg-deb and
# runs lintian over it as a distribution would. Arguments: cpack, the build folder, the
# application id, the package version, the release date (YYYY-MM-DD), the LICENSE file.
set -euo pipefail

cpack=$1 build=$2 app_id=$3 version=$4 release_date=$5 licence=$6

out=$(mktemp -d "${TMPDIR:-/tmp}/harmcalc-deb.XXXXXX")
trap 'rm -rf "$out"' EXIT

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 \
    || { cat "$out/cpack.log" >&2; exit 1; }
shopt -s nullglob
debs=("$out"/*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: expected one package, got ${#debs[@]}" >&2; exit 1; }
deb=${debs[0]}

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" = harmcalc ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] \
    || fail "Architecture is '$(field Architecture)'"
maintainer=$(field Maintainer)
grep -qE '^[^<>]+ <[^@<> ]+@[a-z0-9.-]+\.[a-z]+>$' <<<"$maintainer" \
    || fail "Maintainer is not 'Name <address>': '$maintainer'"
# Mail to the reserved example domains goes nowhere.
! grep -qiE '@([a-z0-9-]+\.)*example\.(com|net|org)>|\.(example|invalid|test)>' <<<"$maintainer" \
    || fail "Maintainer has no real address: '$maintainer'"
depends=$(field Depends)
# The Qt library comes from dpkg-shlibdeps, the font from the explicit list.
for package in libqt6widgets6 libqt6core6 fonts-liberation2; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in ./usr/bin/harmcalc ./usr/bin/harmcalc-cli \
    "./usr/share/applications/$app_id.desktop" "./usr/share/metainfo/$app_id.metainfo.xml" \
    "./usr/share/icons/hicolor/256x256/apps/$app_id.png" \
    ./usr/share/doc/harmcalc/copyright ./usr/share/doc/harmcalc/changelog.gz \
    ./usr/share/man/man1/harmcalc.1.gz ./usr/share/man/man1/harmcalc-cli.1.gz; do
    grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done

tree=$out/tree
dpkg-deb -x "$deb" "$tree"
doc=$tree/usr/share/doc/harmcalc

# The copyright file carries the project's own licence, word for word.
if [ -f "$doc/copyright" ]; then
    head -n 1 "$doc/copyright" |
        grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
        || fail "copyright is not in the machine-readable format"
    grep -qxF "Copyright: $(sed -n 's/^Copyright (c) //p' "$licence")" "$doc/copyright" \
        || fail "copyright does not name the holder of LICENSE"
    # The stand-alone licence paragraph, unfolded: continuation lines lose their space and a
    # lone full stop is an empty line.
    awk '/^License: / { n++ } n == 2 && !/^License: / { print }' "$doc/copyright" |
        sed -e 's/^ //' -e 's/^\.$//' >"$out/licence-text"
    sed -n '/^Permission is hereby granted/,$p' "$licence" | diff -u - "$out/licence-text" >&2 \
        || fail "the licence text in copyright differs from LICENSE"
fi

# The changelog's latest entry is this version, released on the day the build says.
if [ -f "$doc/changelog.gz" ]; then
    gzip -dc "$doc/changelog.gz" >"$out/changelog"
    entry_version=$(dpkg-parsechangelog -l "$out/changelog" -S Version)
    [ "$entry_version" = "$version" ] || fail "the changelog's latest entry is $entry_version"
    entry_date=$(date -u -d "$(dpkg-parsechangelog -l "$out/changelog" -S Date)" +%F)
    [ "$entry_date" = "$release_date" ] \
        || fail "the changelog's latest entry is dated $entry_date, not $release_date"
    [ "$(dpkg-parsechangelog -l "$out/changelog" -S Maintainer)" = "$maintainer" ] \
        || fail "the changelog's latest entry is not signed by the maintainer"
fi

# What a distribution's archive would reject or question: no error and no warning. Lintian
# running as root says so on its standard error; that line is no finding.
if lintian_report=$(lintian --fail-on error,warning --display-info "$deb" 2>&1); then
    grep -E '^[EW]: ' <<<"$lintian_report" >&2 && fail "lintian reports errors or warnings"
else
    echo "$lintian_report" >&2
    fail "lintian fails on the package"
fi
# Packaged files belong under /usr itself, never the local administrator's /usr/local.
outside=$(grep -vE '^\./(usr/)?$' <<<"$contents" | grep -vE '^\./usr/' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
! grep -q '^\./usr/local/' <<<"$contents" || fail "files under /usr/local"

[ "$failures" -eq 0 ] || { echo "$failures finding(s)" >&2; exit 1; }
echo "$(basename "$deb"): $depends"
# Lintian's informational tags stay visible in the test's output.
grep -E '^I: ' <<<"$lintian_report" || true
