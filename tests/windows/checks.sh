# shellcheck shell=bash
# What the Windows tests share (sourced): a work folder of their own, which is the current folder
# and is removed at the end, and the checks they count.
#
#   check DESCRIPTION COMMAND...  runs COMMAND; counts it as passed, or says FAILED: DESCRIPTION
#   fail DESCRIPTION              a check that failed without a command to run
#   summary NAME                  "NAME: N passed, M failed"; succeeds when none failed

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

passed=0
failed=0
check() {
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        fail "$what"
    fi
}

fail() {
    echo "FAILED: $1"
    failed=$((failed + 1))
}

summary() {
    echo "$1: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

# The report kinds that the tests of the Windows program run, in the order of the table of report
# kinds, each with the ending of its derived report name (in a folder of reports). The kind ADIS
# reads the JSON form of a file, every other kind an ADIS file.
#   report_kinds XLSX  sets KINDS; XLSX is OFF when the program cannot write workbooks
declare -A DERIVED=([HTML]=.html [HTML-KOMPAKT]=.html [EXCEL]=.xls [TEXT]=.txt
                    [PRUEFBERICHT]=_pruefbericht.html [XLSX]=.xlsx [CSV]=.csv [JSON]=.json
                    [ADIS]=.ads)
report_kinds() {
    KINDS=(HTML HTML-KOMPAKT EXCEL TEXT PRUEFBERICHT)
    [ "$1" = ON ] && KINDS+=(XLSX)
    KINDS+=(CSV JSON ADIS)
}

# same_workbook A B: the two .xlsx files hold the same parts with the same bytes, except the time
# of writing in docProps/core.xml.
same_workbook() {
    python3 - "$1" "$2" <<'PYTHON'
import sys, zipfile
def parts(path):
    with zipfile.ZipFile(path) as z:
        return {n: z.read(n) for n in z.namelist() if n != "docProps/core.xml"}
a, b = parts(sys.argv[1]), parts(sys.argv[2])
sys.exit(0 if a == b and "xl/workbook.xml" in a else 1)
PYTHON
}

# same_report KIND A B: the two reports of KIND are the same (a workbook by its parts).
same_report() {
    if [ "$1" = XLSX ]; then
        same_workbook "$2" "$3"
    else
        cmp "$2" "$3"
    fi
}
