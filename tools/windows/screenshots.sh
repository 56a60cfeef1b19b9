#!/usr/bin/env bash
# Takes the three Win32 windows under Wine, with worked examples in the calculation windows,
# into docs/win32-*.png: Russian settings, for the Cyrillic "MS Sans Serif", but a full stop as
# the separator, so the pictures match the README's text.
set -euo pipefail
cd "$(dirname "$0")/../.."

bash tools/deps.sh test
build=build/windows-screenshots
cmake --preset windows -B "$build" -DHARMCALC_BUILD_UI=ON -DHARMCALC_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target harmcalc-win32-screenshots >/dev/null
mkdir -p docs

shoot() {
    # Through wine-run.sh, under the locale it gives Wine, which would otherwise reset the
    # settings.
    HARMCALC_WINE_SETTINGS=ru HARMCALC_WINE_TIMEOUT=60 sh tools/windows/wine-run.sh \
        reg add 'HKCU\Control Panel\International' /v sDecimal /t REG_SZ /d . /f >/dev/null 2>&1
    HARMCALC_WINE_SETTINGS=ru sh tools/windows/wine-run.sh \
        "$build/ui/win32/screenshots/harmcalc-win32-screenshots.exe" "Z:${PWD//\//\\}\\docs"
}
export -f shoot
export build
bash tools/windows/wine-env.sh run -- bash -c shoot
