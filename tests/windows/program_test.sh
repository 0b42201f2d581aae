#!/usr/bin/env bash
# The Windows programs under Wine, against the Linux program built from the same sources: every
# report kind of the shipped examples byte for byte, a file name with umlauts and spaces, the exit
# codes and message bytes of failing runs, an existing target that is replaced, a folder of files
# converted at once into every report kind (many workbooks among them), a pattern, and a folder
# whose ADIS files are found by their content.
#
#   tests/windows/program_test.sh HOFBLICK_EXE LINUX_HOFBLICK WINE XLSX
#
# XLSX is ON when the Windows program has the .xlsx writer, OFF when it must refuse that kind.
#
# Run by tools/build-windows.sh --test, with WINEPREFIX set and a wineserver running.
set -uo pipefail
EXE=$(realpath "$1")
COM=${EXE%.exe}.com
LINUX=$(realpath "$2")
WINE=$3
XLSX=$4
HOFBLICK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# shellcheck source=tests/windows/checks.sh
source "$HOFBLICK_ROOT/tests/windows/checks.sh"
report_kinds "$XLSX"
mkdir examples jsons linux windows
cp "$HOFBLICK_ROOT"/data/examples/*.ads "$HOFBLICK_ROOT"/data/examples/*.vit examples/
# The JSON forms of the examples, which the kind ADIS reads.
for adis in examples/*; do
    base=$(basename "$adis")
    "$LINUX" /BATCH "/INFILE=$adis" "/OUTFILE=jsons/${base%.*}.json" /OUTPUT=JSON >/dev/null
done

# inputs_of KIND: the folder of the files that KIND is made from.
inputs_of() {
    if [ "$1" = ADIS ]; then echo jsons; else echo examples; fi
}

# windows ARGS...: runs hofblick.exe (or $windows_program); its standard output goes to
# windows.out, its exit code to $rc.
windows_program=$EXE
windows() {
    "$WINE" "$windows_program" "$@" </dev/null >windows.out
    rc=$?
}

# Every report kind of every example (or its JSON form), under the same names on both systems (a
# report names the ADIS file as it was given).
for kind in "${KINDS[@]}"; do
    for adis in "$(inputs_of "$kind")"/*; do
        base=$(basename "$adis")
        # An Excel report's name ends in .xls whatever it is given.
        [ "$kind" = EXCEL ] && report=$base.$kind.xls || report=$base.$kind
        "$LINUX" /BATCH "/INFILE=$adis" "/OUTFILE=linux/$report" "/OUTPUT=$kind" >/dev/null
        windows /BATCH "/INFILE=$adis" "/OUTFILE=windows/$report" "/OUTPUT=$kind"
        check "$base $kind: exit code $rc" test "$rc" -eq 0
        check "$base $kind: the same report as on Linux" \
            same_report "$kind" "linux/$report" "windows/$report"
    done
done

# Every report kind of a folder of files at once: each report as the single run's above (the
# folder typed as "examples/" joined with a file's name gives the names of those runs).
for kind in "${KINDS[@]}"; do
    folder=$(inputs_of "$kind")
    mkdir "folder-$kind"
    windows /BATCH "/INFILE=$folder/" "/OUTFILE=folder-$kind" "/OUTPUT=$kind"
    check "a folder, $kind: exit code $rc" test "$rc" -eq 0
    for adis in "$folder"/*; do
        base=$(basename "$adis")
        [ "$kind" = EXCEL ] && report=$base.$kind.xls || report=$base.$kind
        check "a folder, $kind: $base as in a single run" \
            same_report "$kind" "linux/$report" "folder-$kind/${base%.*}${DERIVED[$kind]}"
    done
    check "a folder, $kind: one report per file" \
        test "$(ls "folder-$kind" | wc -l)" -eq "$(ls "$folder" | wc -l)"
done

# A name with umlauts and spaces, in and out.
cp examples/milchleistung.ads "examples/Kühe und Kälber.ads"
"$LINUX" /BATCH "/INFILE=examples/Kühe und Kälber.ads" "/OUTFILE=linux/Bericht für Kühe.txt" \
    /OUTPUT=TEXT >/dev/null
windows /BATCH "/INFILE=examples/Kühe und Kälber.ads" "/OUTFILE=windows/Bericht für Kühe.txt" \
    /OUTPUT=TEXT
check "umlauts and spaces: exit code $rc" test "$rc" -eq 0
check "umlauts and spaces: the same bytes as on Linux" \
    cmp "linux/Bericht für Kühe.txt" "windows/Bericht für Kühe.txt"

# An existing target is replaced whole, and nothing else is left in its folder.
mkdir replaced
printf 'alter Bericht\r\n' >replaced/bericht.txt
windows /BATCH /INFILE=examples/bestand.ads /OUTFILE=replaced/bericht.txt /OUTPUT=TEXT
check "replacing a report: exit code $rc" test "$rc" -eq 0
check "replacing a report: the new report" cmp linux/bestand.ads.TEXT replaced/bericht.txt
check "replacing a report: no other file" test "$(ls -A replaced)" = bericht.txt

# Many files: a folder, and a pattern written with "\", each into a folder of reports. A report
# names its file as the folder was typed joined with the file's name, so "examples/" gives the
# names of the single runs above.
mkdir many many-pattern
"$LINUX" /BATCH "/INFILE=examples/Kühe und Kälber.ads" "/OUTFILE=linux/Kühe und Kälber.ads.TEXT" \
    /OUTPUT=TEXT >/dev/null
windows /BATCH /INFILE=examples/ /OUTFILE=many /OUTPUT=TEXT
check "a folder: exit code $rc" test "$rc" -eq 0
printf '4 von 4 ADIS-Dateien umgewandelt, 0 fehlgeschlagen.\r\n' >expected.out
check "a folder: the closing line" cmp expected.out windows.out
for adis in examples/*; do
    base=$(basename "$adis")
    check "a folder: $base as in a single run" cmp "linux/$base.TEXT" "many/${base%.*}.txt"
done
windows /BATCH '/INFILE=examples\*.ads' '/OUTFILE=many-pattern\' /OUTPUT=TEXT
check "a pattern with backslashes: exit code $rc" test "$rc" -eq 0
check "a pattern with backslashes: the reports" \
    test "$(ls many-pattern | tr '\n' ' ')" = "Kühe und Kälber.txt bestand.txt milchleistung.txt "
check "a pattern with backslashes: the file named as typed" \
    grep -qF 'Daten der ADIS - Datei examples\bestand.ads' many-pattern/bestand.txt

# ADIS files of other names found by their first line; a text file beside them passed over.
mkdir mixed many-mixed
cp examples/bestand.ads mixed/bestand.iso
cp examples/milchleistung.ads mixed/milchleistung.dat
printf 'Einkaufsliste\r\n' >mixed/notiz.txt
windows /BATCH /INFILE=mixed /OUTFILE=many-mixed /OUTPUT=TEXT
check "a folder of mixed files: exit code $rc" test "$rc" -eq 0
printf '1 Datei \xfcbergangen, die keine ADIS-Datei ist.\r\n2 von 2 ADIS-Dateien umgewandelt, 0 fehlgeschlagen.\r\n' \
    >expected.out
check "a folder of mixed files: the lines" cmp expected.out windows.out
check "a folder of mixed files: the reports" \
    test "$(ls many-mixed | tr '\n' ' ')" = "bestand.txt milchleistung.txt "

# Many workbooks written at once: a folder of copies to .xlsx. Every part of every workbook is
# well-formed XML and holds the bytes of the Linux program's workbook of the same folder run.
if [ "$XLSX" = ON ]; then
    mkdir copies many-xlsx linux-many-xlsx
    for i in $(seq -w 1 30); do cp examples/bestand.ads "copies/kopie$i.ads"; done
    "$LINUX" /BATCH /INFILE=copies/ /OUTFILE=linux-many-xlsx /OUTPUT=XLSX >/dev/null
    windows /BATCH /INFILE=copies/ /OUTFILE=many-xlsx /OUTPUT=XLSX
    check "workbooks of a folder: exit code $rc" test "$rc" -eq 0
    printf '30 von 30 ADIS-Dateien umgewandelt, 0 fehlgeschlagen.\r\n' >expected.out
    check "workbooks of a folder: the closing line" cmp expected.out windows.out
    for i in $(seq -w 1 30); do
        check "workbooks of a folder: kopie$i.xlsx is whole" python3 - "many-xlsx/kopie$i.xlsx" <<'PYTHON'
import sys, zipfile, xml.dom.minidom
with zipfile.ZipFile(sys.argv[1]) as z:
    for name in z.namelist():
        if name.endswith((".xml", ".rels")):
            xml.dom.minidom.parseString(z.read(name))
PYTHON
        check "workbooks of a folder: kopie$i.xlsx as on Linux" \
            same_workbook "linux-many-xlsx/kopie$i.xlsx" "many-xlsx/kopie$i.xlsx"
    done
fi

# Failing runs: exit code 1 and one line on standard output, in Windows-1252 with CR LF (the CR
# inside a message stays as it is). The same from hofblick.exe (the Windows program, whose
# redirected output a calling program reads) and from hofblick.com (the console program that cmd
# starts when "hofblick" is typed).
for program in "$EXE" "$COM"; do
    name=$(basename "$program")
    windows_program=$program
    windows /BATCH /INFILE=fehlt.ads /OUTFILE=windows/fehlt.txt
    printf 'Die ADIS-Datei wurde nicht angegeben, bzw. ist nicht vorhanden!\r\n' >expected.out
    check "$name, missing ADIS file: exit code $rc" test "$rc" -eq 1
    check "$name, missing ADIS file: the message bytes" cmp expected.out windows.out

    windows /BATCH /INFILE=examples/bestand.ads /OUTPUT=TEXT
    printf 'Sie m\xfcssen eine Ausgabe-Datei angeben.\rDiese Datei sollte noch nicht vorhanden sein.\r\n' \
        >expected.out
    check "$name, missing output name: exit code $rc" test "$rc" -eq 1
    check "$name, missing output name: the message bytes" cmp expected.out windows.out

    if [ "$XLSX" != ON ]; then
        windows /BATCH /INFILE=examples/bestand.ads /OUTFILE=windows/bestand.xlsx /OUTPUT=XLSX
        printf 'Diese Ausgabe von Hofblick kann keine Excel-Arbeitsmappen (.xlsx) schreiben.\r\n' \
            >expected.out
        check "$name, no .xlsx writer: exit code $rc" test "$rc" -eq 1
        check "$name, no .xlsx writer: the message bytes" cmp expected.out windows.out
    fi

    rm -f windows/com.txt
    windows /BATCH /INFILE=examples/bestand.ads /OUTFILE=windows/com.txt /OUTPUT=TEXT
    check "$name, a report: exit code $rc" test "$rc" -eq 0
    check "$name, a report: the same bytes as on Linux" cmp linux/bestand.ads.TEXT windows/com.txt
    check "$name, a report: nothing on standard output" test ! -s windows.out
done
windows_program=$EXE

# The console program answers "--help" and "--version" as the Linux program does (in Windows-1252
# with CR LF), without a window and with exit code 0.
windows_program=$COM
for word in --help -h /? --version; do
    "$LINUX" "$word" | iconv -f UTF-8 -t WINDOWS-1252 | sed 's/$/\r/' >expected.out
    windows "$word"
    check "hofblick.com $word: exit code $rc" test "$rc" -eq 0
    check "hofblick.com $word: the text of the Linux program" cmp expected.out windows.out
done
windows_program=$EXE

# A person at a console: hofblick.com on a terminal (Wine's console) shows the message as Unicode,
# and the CR inside it starts a new line there instead of sending the cursor back over the text.
if command -v script >/dev/null 2>&1; then
    # Wine's console host writes the program's text to the terminal on its own: on a loaded
    # machine it may still be writing when the program has ended, so the terminal stays open
    # until the console host has ended too (at most 20 s).
    script -qec "'$WINE' '$COM' /BATCH /INFILE=examples/bestand.ads /OUTPUT=TEXT; rc=\$?
        for _ in \$(seq 80); do
            ps -o stat= -C conhost.exe | grep -qv '^Z' || break
            sleep 0.25
        done
        exit \$rc" console.log </dev/null >/dev/null 2>&1
    rc=$?
    check "console: exit code $rc" test "$rc" -eq 1
    # Without the CRs of the terminal's line ends and the console's control sequences.
    tr -d '\r' <console.log | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' >console.txt
    check "console: the first line of the message, in Unicode" \
        grep -q '^Sie müssen eine Ausgabe-Datei angeben\.$' console.txt
    check "console: the CR starts a new line" \
        grep -q '^Diese Datei sollte noch nicht vorhanden sein\.' console.txt
fi

# Ended in the middle of a workbook, as "taskkill /F" ends a program (Wine's server then closes the
# ended program's files as Windows does): the earlier target stays, and nothing is left beside it
# or in the temporary folder.
if [ "$XLSX" = ON ]; then
    python3 - examples/bestand.ads gross.ads <<'PY'
import sys
lines = open(sys.argv[1], "rb").read().split(b"\r\n")
head = [l for l in lines if l[:2] in (b"DH", b"VH", b"DN") and l[2:8] in (b"990001", b"880005")]
rows = [l for l in lines if l.startswith(b"VN880005")]
with open(sys.argv[2], "wb") as f:
    f.write(b"\r\n".join(head) + b"\r\n")
    for i in range(250000):
        f.write(rows[i % len(rows)] + b"\r\n")
PY
    temp=$("$WINE" winepath -u "$("$WINE" cmd /c echo %TEMP% </dev/null 2>/dev/null | tr -d '\r')" \
        </dev/null 2>/dev/null)
    mkdir -p killed
    printf alt >killed/mappe.xlsx
    before=$(ls -A "$temp" | sort)
    "$WINE" "$COM" /BATCH /INFILE=gross.ads /OUTFILE=killed/mappe.xlsx /OUTPUT=XLSX </dev/null \
        >/dev/null 2>&1 &
    pid=$!
    # Once the workbook is under way: a sheet's temporary file has grown.
    for _ in $(seq 240); do
        [ -n "$(find "$temp" -maxdepth 1 -type f -size +1M 2>/dev/null)" ] && break
        sleep 0.25
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    for _ in $(seq 40); do
        [ "$(ls -A "$temp" | sort)" = "$before" ] && [ "$(ls -A killed)" = mappe.xlsx ] && break
        sleep 0.25
    done
    check "killed in a workbook: the earlier target stays" test "$(cat killed/mappe.xlsx)" = alt
    check "killed in a workbook: nothing beside the target" test "$(ls -A killed)" = mappe.xlsx
    check "killed in a workbook: nothing in the temporary folder" \
        test "$(ls -A "$temp" | sort)" = "$before"
fi

summary "Windows program under Wine"
