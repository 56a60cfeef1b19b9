#!/usr/bin/env bash
# A Windows executable of ours imports only the system's own DLLs: a MinGW runtime DLL
# (libstdc++, libgcc, libwinpthread) would have to be shipped beside it, or it does not start.
#
#   import_table_test.sh OBJDUMP EXE...
set -euo pipefail
objdump=$1
shift

# The system's DLLs these programs may use, in upper case. The C runtime is msvcrt on this
# toolchain; the universal CRT's names are allowed so that a UCRT toolchain passes too.
allowed='^(KERNEL32|USER32|GDI32|COMCTL32|COMDLG32|OLE32|OLEAUT32|WINDOWSCODECS|SHLWAPI|SHELL32|ADVAPI32|UXTHEME|OLEACC|DWMAPI|IMM32|VERSION|WS2_32|BCRYPT|NTDLL|MSVCRT|UCRTBASE|API-MS-WIN-[A-Z0-9-]+)\.DLL$'

status=0
for exe in "$@"; do
    mapfile -t dlls < <("$objdump" -p "$exe" | awk '/DLL Name:/ { print toupper($3) }')
    if ((${#dlls[@]} == 0)); then
        echo "FAIL: $exe: no import table found" >&2
        status=1
        continue
    fi
    for dll in "${dlls[@]}"; do
        if ! [[ $dll =~ $allowed ]]; then
            echo "FAIL: $exe imports $dll, which is not a system DLL" >&2
            status=1
        fi
    done
    echo "$(basename "$exe"): ${dlls[*]}"
done
exit $status
