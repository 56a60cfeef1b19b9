#!/usr/bin/env bash
# Builds the Debian package with CPack into a scratch folder and reads it back with dpkg-deb.
# Arguments: cpack, the build folder, the application id, the package version.
set -euo pipefail

cpack=$1 build=$2 app_id=$3 version=$4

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
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends=$(field Depends)
# The Qt library comes from dpkg-shlibdeps, the font from the explicit list.
for package in libqt6widgets6 libqt6core6 fonts-liberation2; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for file in ./usr/bin/harmcalc ./usr/bin/harmcalc-cli \
    "./usr/share/applications/$app_id.desktop" "./usr/share/metainfo/$app_id.metainfo.xml" \
    "./usr/share/icons/hicolor/256x256/apps/$app_id.png"; do
    grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done
# Packaged files belong under /usr itself, never the local administrator's /usr/local.
outside=$(grep -vE '^\./(usr/)?$' <<<"$contents" | grep -vE '^\./usr/' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
! grep -q '^\./usr/local/' <<<"$contents" || fail "files under /usr/local"

[ "$failures" -eq 0 ] || { echo "$failures finding(s)" >&2; exit 1; }
echo "$(basename "$deb"): $depends"
