#!/usr/bin/env bash
# The Windows window under Wine on a virtual X display, driven from the keyboard with xdotool:
# it opens with an ADIS file given as its one argument (as a double-click on the file does),
# choosing "Text" gives the output name the extension .txt, "Ausgeben" writes a report with the
# bytes of the Linux program's, so does every report kind preset on the command line, for one
# file and for several named by a pattern, a missing ADIS file gives the German message box, and
# the window closes when asked (Alt+F4); an own dictionary preset with /ADED= shows in its field
# and names its element in the report.
#
#   tests/windows/window_test.sh HOFBLICK_EXE LINUX_HOFBLICK WINE [SCREENSHOT.png]
#
# XLSX=OFF in the environment leaves out the workbook, for a program built without its writer.
#
# With SCREENSHOT.png, a picture of the window as it opened is kept there. What a window shows is
# read from Wine's trace of the texts that the program sets (WINEDEBUG=trace+win for windows and
# static texts, trace+edit for the file fields), since an X display knows only the windows' titles.
#
# Run by tools/build-windows.sh --test, with WINEPREFIX set and a wineserver running.
set -uo pipefail
HOFBLICK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

TESTS="the window tests" TOOLS="Xvfb xdotool import" SCREEN=1024x768x24 TRACE=trace+win,trace+edit
# shellcheck source=tests/windows/wine_windows.sh
source "$HOFBLICK_ROOT/tests/windows/wine_windows.sh"
cp "$HOFBLICK_ROOT/data/examples/bestand.ads" .

# gone PATTERN: no window of that title is left (after a few seconds at most).
gone() {
    for _ in $(seq 20); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.25
    done
    return 1
}

# shows TEXT: the program has set TEXT on a window, a static text or a file field.
shows() {
    grep -aqF -e ":set_window_text L\"$1\"" -e ":EDIT_WM_SetText L\"$1\"" trace.txt
}

if ! warm_up; then
    summary "Windows window under Wine"
    exit 1
fi

# ---- An ADIS file as the one argument: the window opens with it, "Text" gives .txt, "Ausgeben"
# writes the report.
start bestand.ads
if window=$(window_named "^bestand.ads – Hofblick$" 60); then
    passed=$((passed + 1))
    sleep 1
    [ -n "$SCREENSHOT" ] && import -window root -crop "$(xdotool getwindowgeometry --shell "$window" |
        awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} /^X/{x=$2} /^Y/{y=$2} END{print w "x" h "+" x "+" y}')" \
        "$SCREENSHOT"
    check "the ADIS field holds the file" shows "bestand.ads"
    # The kind "HTML (ausführlich)" (Alt+H): the output name ends in .html.
    press "$window" alt+h
    check "choosing HTML gives the output name .html" shows "bestand.html"
    # No program to show the report afterwards (Alt+Z), the kind "Text" (Alt+T), then Enter.
    press "$window" alt+z alt+t
    check "choosing Text gives the output name .txt" shows "bestand.txt"
    press "$window" Return
    for _ in $(seq 80); do [ -f bestand.txt ] && break; sleep 0.25; done
    "$LINUX" /BATCH /INFILE=bestand.ads /OUTFILE=linux.txt /OUTPUT=TEXT >/dev/null
    check "Ausgeben writes the report of the Linux program" cmp -s linux.txt bestand.txt
    # "Hofblick anschließend schließen" is set at first: the window closes after the report.
    check "the window closes after the report" ended 20
else
    fail "the window did not open with bestand.ads"
    describe_windows
fi
[ -n "$app" ] && kill "$app" 2>/dev/null && app=

# ---- An own dictionary in ADIS form preset with /ADED=: the field shows it, and the report names
# its element as the Linux program's batch run with /ADED= does.
printf 'DN19000300190001080001900060600019005218000190010020001900110300019001202000190013200001900180600\r\nVN190003LKV     880901Milchmenge_Tag    N 00501kg                  000000\r\nDN19000900190001080001900060600019005603000190005300\r\nVN190009LKV     880901deuTagesmilchmenge               \r\n' >lkv_dd.ads
printf 'DN88090000880901051\r\nVN88090000123\r\nZN\r\n' >tag.ads
"$LINUX" /BATCH /INFILE=tag.ads /OUTFILE=linux-tag.txt /OUTPUT=TEXT /ADED=lkv_dd.ads >/dev/null
"$WINE" reg delete 'HKCU\Software\Hofblick' /f >/dev/null 2>&1
start /INFILE=tag.ads /OUTFILE=fenster-tag.txt /OUTPUT=TEXT /ADED=lkv_dd.ads
if window=$(window_named "^tag.ads – Hofblick$" 60); then
    check "the own dictionary's field holds the file" shows "lkv_dd.ads"
    press "$window" alt+z Return
    for _ in $(seq 80); do [ -f fenster-tag.txt ] && break; sleep 0.25; done
    check "the own dictionary names the element as in the Linux batch run" \
        cmp -s linux-tag.txt fenster-tag.txt
    check "the own dictionary: the window closes after the report" ended 20
else
    fail "the window did not open with tag.ads and /ADED="
    describe_windows
fi
stop

# ---- Every report kind through the window, started as a calling program starts it (the ADIS
# file, the output file and the kind preset): "Ausgeben" (Enter, without showing the report
# afterwards: Alt+Z) writes the report of the Linux program's single run, and the window closes.
report_kinds "${XLSX:-ON}"
"$LINUX" /BATCH /INFILE=bestand.ads /OUTFILE=bestand.json /OUTPUT=JSON >/dev/null
for kind in "${KINDS[@]}"; do
    input=bestand.ads
    [ "$kind" = ADIS ] && input=bestand.json
    report=fenster-$kind${DERIVED[$kind]}
    "$LINUX" /BATCH "/INFILE=$input" "/OUTFILE=linux-$report" "/OUTPUT=$kind" >/dev/null
    # Each window begins as for a new user, with "Bericht anzeigen" ticked.
    "$WINE" reg delete 'HKCU\Software\Hofblick' /f >/dev/null 2>&1
    start "/INFILE=$input" "/OUTFILE=$report" "/OUTPUT=$kind"
    if window=$(window_named "^$input – Hofblick$" 60); then
        press "$window" alt+z Return
        for _ in $(seq 120); do [ -f "$report" ] && break; sleep 0.25; done
        check "the window, $kind: the report of the Linux program" \
            same_report "$kind" "linux-$report" "$report"
        check "the window, $kind: the window closes after the report" ended 20
    else
        fail "the window did not open with $input for $kind"
        describe_windows
    fi
    stop
done

# ---- Every report kind for several files at once, named by a pattern in the ADIS field: each
# report as the Linux program's single run of its file, and the window closes.
mkdir -p mehrere/ein mehrere/json
cp "$HOFBLICK_ROOT"/data/examples/*.ads "$HOFBLICK_ROOT"/data/examples/*.vit mehrere/ein/
for adis in mehrere/ein/*; do
    base=$(basename "$adis")
    "$LINUX" /BATCH "/INFILE=$adis" "/OUTFILE=mehrere/json/${base%.*}.json" /OUTPUT=JSON >/dev/null
done
for kind in "${KINDS[@]}"; do
    pattern=mehrere/ein/*
    [ "$kind" = ADIS ] && pattern=mehrere/json/*.json
    mkdir "mehrere/$kind" "mehrere/linux-$kind"
    "$WINE" reg delete 'HKCU\Software\Hofblick' /f >/dev/null 2>&1
    start "/INFILE=$pattern" "/OUTFILE=mehrere/$kind" "/OUTPUT=$kind"
    if window=$(window_named " – Hofblick$" 60); then
        press "$window" alt+z Return
        check "several files, $kind: the window closes after the reports" ended 60
        for adis in ${pattern%/*}/*; do
            base=$(basename "$adis")
            report=${base%.*}${DERIVED[$kind]}
            "$LINUX" /BATCH "/INFILE=$adis" "/OUTFILE=mehrere/linux-$kind/$report" \
                "/OUTPUT=$kind" >/dev/null
            check "several files, $kind: $base as in a single run" \
                same_report "$kind" "mehrere/linux-$kind/$report" "mehrere/$kind/$report"
        done
    else
        fail "the window did not open with $pattern for $kind"
        describe_windows
    fi
    stop
done

# ---- A missing ADIS file: the German message box; then Alt+F4 closes the window.
start fehlt.ads
if window=$(window_named "^fehlt.ads – Hofblick$"); then
    press "$window" Return
    if box=$(window_named "^Hofblick$" 10); then
        passed=$((passed + 1))
        check "the message box says that the ADIS file is missing" \
            shows 'Die ADIS-Datei wurde nicht angegeben, bzw. ist nicht vorhanden!\r\nfehlt.ads'
        press "$box" Return
        check "the message box closes with Enter" gone "^Hofblick$"
        press "$window" alt+F4
        check "the window closes when asked" ended 20
        check "no report of a missing file" test ! -e fehlt.txt -a ! -e fehlt.html
    else
        fail "no message box for a missing ADIS file"
    fi
else
    fail "the window did not open with fehlt.ads"
    describe_windows
fi

# ---- "--help": the usage in a message box titled "Hofblick", no window; Enter ends the program
# with exit code 0.
start --help
if box=$(window_named "^Hofblick$"); then
    passed=$((passed + 1))
    first_line=$("$LINUX" --help | head -n 1)
    check "the message box shows the usage of the Linux program" \
        grep -aqF ":set_window_text L\"$first_line\\r\\n" trace.txt
    press "$box" Return
    usage_app=$app
    app=
    for _ in $(seq 80); do kill -0 "$usage_app" 2>/dev/null || break; sleep 0.25; done
    wait "$usage_app" 2>/dev/null
    usage_rc=$?
    check "the program ends after the usage with exit code 0 ($usage_rc)" test "$usage_rc" -eq 0
    check "no window is left" gone "Hofblick"
else
    fail "no message box for --help"
    describe_windows
fi
[ -n "$app" ] && kill "$app" 2>/dev/null && app=

summary "Windows window under Wine"
