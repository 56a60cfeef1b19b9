#!/usr/bin/env bash
# Renders the built manual pages the way man and groff do and checks the generated one against
# the program it describes. Arguments: the folder of the built pages, the harmcalc-cli program.
set -euo pipefail

pages=$1 cli=$2

scratch=$(mktemp -d "${TMPDIR:-/tmp}/harmcalc-man.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

export LC_ALL=C.UTF-8 MANWIDTH=80

for name in harmcalc harmcalc-cli; do
    page=$pages/$name.1
    if [ ! -f "$page" ]; then
        fail "$page was not built"
        continue
    fi
    # Any diagnostic is a finding: groff with every warning, and man as lintian runs it.
    report=$(groff -k -ww -man -z -Tutf8 "$page" 2>&1) || fail "groff fails on $name.1: $report"
    [ -z "$report" ] || fail "groff warns about $name.1: $report"
    report=$(man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) \
        || fail "man fails on $name.1: $report"
    [ -z "$report" ] || fail "man warns about $name.1: $report"
    # The NAME line is what whatis and apropos index.
    whatis=$(lexgrog "$page" 2>&1) || fail "lexgrog cannot read the NAME line of $name.1: $whatis"
    grep -qF "\"$name - " <<<"$whatis" || fail "$name.1 has no whatis entry for $name: $whatis"
    man -l "$page" 2>/dev/null | col -bx >"$scratch/$name.txt"
done

# The sections each page promises, and for the windowed program what it honours.
sections() {
    local name=$1
    shift
    [ -f "$scratch/$name.txt" ] || return 0
    for section in "$@"; do
        grep -qx "$section" "$scratch/$name.txt" || fail "$name.1 has no section $section"
    done
}
sections harmcalc NAME SYNOPSIS DESCRIPTION WINDOWS NUMBERS ENVIRONMENT FILES "EXIT STATUS" \
    EXAMPLES "SEE ALSO"
sections harmcalc-cli NAME SYNOPSIS DESCRIPTION OPTIONS BATCHES ENVIRONMENT EXAMPLES "SEE ALSO"
if [ -f "$scratch/harmcalc-cli.txt" ]; then
    grep -qi 'exit status' "$scratch/harmcalc-cli.txt" || fail "harmcalc-cli.1 gives no exit status"
fi
if [ -f "$scratch/harmcalc.txt" ]; then
    for variable in DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM LC_ALL LC_NUMERIC LANG; do
        grep -qw -- "$variable" "$scratch/harmcalc.txt" || fail "harmcalc.1 does not name $variable"
    done
fi

if [ -f "$scratch/harmcalc-cli.txt" ]; then
    # Generated from the program: every option its help names is on the page, and the page
    # is of the version the program reports.
    help=$("$cli" --help)
    for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
        grep -qF -- "$option" "$scratch/harmcalc-cli.txt" || fail "harmcalc-cli.1 lacks $option"
    done
    version=$("$cli" --version | head -n 1)
    tail -n 1 "$scratch/harmcalc-cli.txt" | grep -qF "$version" \
        || fail "harmcalc-cli.1 is not of '$version': $(tail -n 1 "$scratch/harmcalc-cli.txt")"

    # The examples print what the program prints: each line stands in the page's source as it
    # is, tabs included.
    shows() {
        local what=$1 text=$2
        while IFS= read -r line; do
            [ -z "$line" ] || grep -qxF -- "$line" "$pages/harmcalc-cli.1" \
                || fail "$what gives '$line', which the page does not show"
        done <<<"$text"
    }
    example() { shows "the example '$*'" "$("$@" 2>/dev/null || true)"; }
    example "$cli" se 100 75 50 27 5
    example env LC_ALL=ru_RU.UTF-8 "$cli" pp 120 75 40 3
    example sh -c 'printf "pp\t120\t75\t40\t3\nse\t10\t10\t10\t10\t10\n" | "$0" --batch' "$cli"
    # The file of cases the page lists, and its answers.
    printf '%s\n' '# stage A' $'pp\t120\t75\t40\t3' '' $'se\t100\t75\t50\t27\t5' \
        $'se\t10\t10\t10\t10\t10' $'se\t1\t2' $'pp\t120\t75\t40' >"$scratch/cases.tsv"
    shows "the file of cases" "$(cat "$scratch/cases.tsv")"
    example "$cli" --batch "$scratch/cases.tsv"
    status=0
    "$cli" --batch "$scratch/cases.tsv" >/dev/null 2>&1 || status=$?
    [ "$status" -eq 1 ] || fail "the file of cases ends with status $status, not the page's 1"
fi

[ "$failures" -eq 0 ] || { echo "$failures finding(s)" >&2; exit 1; }
echo "manual pages render cleanly and match $("$cli" --version | head -n 1)"
