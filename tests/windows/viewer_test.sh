#!/usr/bin/env bash
# The Windows viewer under Wine on a virtual X display, driven from the keyboard with xdotool:
# "hofblick.exe /ANSICHT bestand.ads" opens a window titled with the file, with the file's sections
# in its list and its line count in the status bar; Ctrl+F and a text find the line that holds it;
# Ctrl+C in the table puts its row on the clipboard as tab-separated text, with the values of the
# Linux program's text report; the splitter between the sections and the table follows the mouse;
# "Bericht schreiben …" opens the conversion window beside the viewer
# and its "Ansehen" a viewer again, with the panes split as the user left them; the program ends
# when the last window is closed (Alt+F4). A wide file: its codes show their meanings, the line,
# the status and the ear tag stay in view while the table scrolls sideways to a search hit, an
# ear tag's tooltip names its stored form, F1 opens the help page with the program that the
# shell has for it, Ctrl+W closes the viewer. In a file with a finding, Alt+F and Enter show the
# finding's cell, and Escape closes the viewer.
#
#   tests/windows/viewer_test.sh HOFBLICK_EXE LINUX_HOFBLICK WINE [SCREENSHOT.png]
#
# With SCREENSHOT.png, a picture of the viewer with the example, after the search, is kept there,
# and one of the wide file scrolled sideways beside it (SCREENSHOT-seitlich.png). What the window
# shows is read from Wine's trace of the texts the program hands over (WINEDEBUG=trace+listview
# for the lists' items, trace+statusbar for the status bar, trace+win for the title), since an X
# display knows only the windows' titles; the clipboard is read with xclip.
#
# Run by tools/build-windows.sh --test, with WINEPREFIX set and a wineserver running.
set -uo pipefail
HOFBLICK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

TESTS="the viewer tests" TOOLS="Xvfb xdotool import xclip" SCREEN=1280x800x24
TRACE=trace+win,trace+listview,trace+statusbar,trace+tooltips
# shellcheck source=tests/windows/wine_windows.sh
source "$HOFBLICK_ROOT/tests/windows/wine_windows.sh"
cp "$HOFBLICK_ROOT/data/examples/bestand.ads" .

# activate WINDOW: makes the window Wine's active one, with a click on its margin (the X focus
# alone does not, where no window manager runs).
activate() {
    xdotool mousemove --window "$1" 3 3 click 1 2>/dev/null
    sleep 0.5
}

# shows TEXT [SECONDS]: the program has handed TEXT to a list view or the status bar (within a few
# seconds).
shows() {
    local tries=$((${2:-10} * 4))
    for _ in $(seq "$tries"); do
        grep -aqF -e "$1" trace.txt && return 0
        sleep 0.25
    done
    return 1
}

# clipboard_has TEXT: the clipboard holds TEXT (line ends as X has them: CR taken out).
clipboard_has() {
    local text
    text=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r')
    [[ "$text" == *"$1"* ]] || { echo "  clipboard: $text"; return 1; }
}

# gap_at WINDOW Y: the left end of the splitter between the list of sections and the table, in row
# Y of the window's picture: the first run of 5 or more pixels that are not white (the two lists'
# borders and the gap between them; a grid line is one pixel), after the window's left margin.
gap_at() {
    import -window "$1" -crop "x1+0+$2" +repage -depth 8 txt:- 2>/dev/null | awk -F'[:,() ]+' '
        /^[0-9]/ && found == "" {
            white = ($3 >= 250 && $4 >= 250 && $5 >= 250)
            if (!white) { if (run == 0) start = $1; run++ }
            else { if (run >= 5 && start > 30) found = start; run = 0 } }
        END { if (found == "") exit 1; print found }'
}

# column_edge_at WINDOW Y: in row Y of the window's picture, the last grid line of the list of
# sections (a run of one or two pixels that are not white) before the splitter: the right end of
# its last column.
column_edge_at() {
    import -window "$1" -crop "x1+0+$2" +repage -depth 8 txt:- 2>/dev/null | awk -F'[:,() ]+' '
        /^[0-9]/ && done == "" {
            white = ($3 >= 250 && $4 >= 250 && $5 >= 250)
            if (!white) { if (run == 0) start = $1; run++ }
            else {
                if (run >= 5 && start > 30) done = 1
                else if (run > 0 && run <= 2 && start > 30) last = start
                run = 0 } }
        END { if (last == "") exit 1; print last }'
}

# fits_columns WINDOW Y: the list of sections ends where its columns do, with room for its frame
# and a scroll bar (some 20 pixels at 96 DPI) and no more (within a few seconds, while the window
# draws the file it has read).
fits_columns() {
    local edge columns
    for _ in $(seq 10); do
        edge=$(gap_at "$1" "$2") && columns=$(column_edge_at "$1" "$2") &&
            [ $((edge - columns)) -ge 2 ] && [ $((edge - columns)) -le 26 ] && return 0
        sleep 0.5
    done
    echo "  list ends at ${edge:-?}, its columns at ${columns:-?}"
    return 1
}

# moved_by WINDOW Y BEFORE PIXELS: the splitter in row Y now stands PIXELS right of BEFORE (give
# or take a pixel of rounding).
moved_by() {
    local now
    now=$(gap_at "$1" "$2")
    [ -n "$now" ] && [ $((now - $3 - $4)) -ge -2 ] && [ $((now - $3 - $4)) -le 2 ] ||
        { echo "  splitter at ${now:-?}, was $3"; return 1; }
}

# copied_values_in REPORT: every value of the copied row (after its status) stands in REPORT.
copied_values_in() {
    local row value
    row=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r' | head -n 1)
    IFS=$'\t' read -r -a values <<<"$row"
    [ "${#values[@]}" -gt 2 ] || { echo "  clipboard: $row"; return 1; }
    for value in "${values[@]:1}"; do
        [ -z "$value" ] && continue
        grep -qF -- "$value" "$1" || { echo "  not in the report: $value"; return 1; }
    done
}

# shows_after OFFSET TEXT [SECONDS]: the program has handed TEXT over after the first OFFSET bytes
# of the trace.
shows_after() {
    local tries=$((${3:-10} * 4))
    for _ in $(seq "$tries"); do
        tail -c +"$(($1 + 1))" trace.txt >trace-after.txt
        grep -aqF -e "$2" trace-after.txt && return 0
        sleep 0.25
    done
    return 1
}

# winepath_of FOLDER: the folder's name for Windows programs.
winepath_of() {
    "$WINE" winepath -w "$1" </dev/null 2>/dev/null | tr -d '\r'
}

# trace_size: the bytes of the trace so far.
trace_size() {
    stat -c %s trace.txt
}

# picture WINDOW FILE: the window as it shows now, with the mouse away from it.
picture() {
    xdotool mousemove 0 0
    sleep 1
    import -window "$1" "$2" 2>/dev/null
}

# same_area A B GEOMETRY: two pictures show the same pixels in the area (WIDTHxHEIGHT+X+Y).
same_area() {
    local differing
    convert "$1" -crop "$3" +repage area-a.png && convert "$2" -crop "$3" +repage area-b.png ||
        return 1
    differing=$(compare -metric AE area-a.png area-b.png null: 2>&1)
    [ "$differing" = 0 ] || { echo "  $differing pixels differ in $3"; return 1; }
}

# other_area A B GEOMETRY: the pictures differ in the area.
other_area() {
    ! same_area "$1" "$2" "$3" >/dev/null
}

# gone_but_running PATTERN: no window of that title is left, and the program still runs.
gone_but_running() {
    for _ in $(seq 20); do
        if ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; then
            kill -0 "$app" 2>/dev/null
            return
        fi
        sleep 0.25
    done
    return 1
}

if ! warm_up; then
    summary "Windows viewer under Wine"
    exit 1
fi

# ---- "/ANSICHT bestand.ads": the viewer with the file.
start /ANSICHT bestand.ads
if window=$(window_named "^bestand.ads – Ansicht – Hofblick$" 60); then
    passed=$((passed + 1))
    check "the sections are listed" shows 'pszText=L"Stammdaten Tier"'
    check "the sections are listed" shows 'pszText=L"Meldung eines Abgangs"'
    check "the status bar names the file's lines" shows '30 Zeilen'
    # A new user's list of sections is as wide as its columns need.
    middle=$(($(xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p') / 2))
    check "the list of sections takes the width of its columns" fits_columns "$window" "$middle"

    # Ctrl+F, a name, Enter: the search finds the line that holds it.
    press "$window" ctrl+f
    xdotool type --delay 80 Zenzi
    sleep 0.3
    press "$window" Return
    check "the search finds the line that holds the text" shows 'Gefunden in Zeile 9'
    sleep 1
    [ -n "$SCREENSHOT" ] && import -window root -crop "$(xdotool getwindowgeometry --shell "$window" |
        awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} /^X/{x=$2} /^Y/{y=$2} END{print w "x" h "+" x "+" y}')" \
        "$SCREENSHOT"

    # Tab through "Weiter", "Zurück", the filter, "Bericht schreiben …", the code page and the
    # sections into the table; Ctrl+C copies the found row.
    printf '' | xclip -selection clipboard
    press "$window" Tab Tab Tab Tab Tab Tab Tab ctrl+c
    sleep 1
    check "Ctrl+C copies the row as tab-separated text" clipboard_has $'\t''Zenzi'
    check "the status bar says what was copied" shows 'Zellen kopiert'
    "$LINUX" /BATCH /INFILE=bestand.ads /OUTFILE=linux.txt /OUTPUT=TEXT >/dev/null
    check "the copied values are those of the text report" copied_values_in linux.txt

    # The splitter between the sections and the table follows the mouse.
    if before=$(gap_at "$window" "$middle") && [ -n "$before" ]; then
        xdotool mousemove --window "$window" $((before + 5)) "$middle" mousedown 1 \
            mousemove --window "$window" $((before + 85)) "$middle" \
            mousemove --window "$window" $((before + 155)) "$middle" mouseup 1
        sleep 1
        check "the splitter moves the table's edge with the mouse" moved_by "$window" "$middle" \
            "$before" 150
    else
        fail "no splitter between the sections and the table"
    fi

    # "Bericht schreiben …" (Alt+B): the conversion window with the file, beside the viewer.
    press "$window" alt+b
    if conversion=$(window_named "^bestand.ads – Hofblick$" 30); then
        passed=$((passed + 1))
        # The viewer closes; the conversion window stays, and its "Ansehen" (Alt+N) opens a
        # viewer again.
        activate "$window"
        press "$window" alt+F4
        check "the viewer closes, the conversion window stays" gone_but_running \
            "^bestand.ads – Ansicht – Hofblick$"
        activate "$conversion"
        press "$conversion" alt+n
        if window=$(window_named "^bestand.ads – Ansicht – Hofblick$" 30); then
            passed=$((passed + 1))
            sleep 1
            check "the new viewer's panes are split as the last one was left" moved_by "$window" \
                "$middle" "$before" 150
            activate "$window"
            press "$window" alt+F4
            activate "$conversion"
            press "$conversion" alt+F4
            check "the program ends with its last window" ended 20
        else
            fail "\"Ansehen\" did not open the viewer"
        fi
    else
        fail "\"Bericht schreiben …\" did not open the conversion window"
    fi
else
    fail "the viewer did not open with bestand.ads"
    describe_windows
fi
[ -n "$app" ] && kill "$app" 2>/dev/null && app=

# ---- A wide file: a date, a farm number, a name, the ear tag, two codes and a place, in 40 rows.
# Its key column is the ear tag (the fourth field), which stands beside the status.
python3 - breit.ads <<'PYTHON'
import sys
rows = [b"DN880006" b"00900053080" b"00800004150" b"00900045200" b"00900080150" b"00800111010"
        b"00800041020" b"00900045200\r\n"]
for i in range(40):
    name = b"Zenzi" if i == 2 else b"Kuh %02d" % i
    place = b"Fernweide777" if i == 5 else b"Weide Nord"
    rows.append(b"VN880006" b"20200130" b"276091890341234" + name.ljust(20) + b"276000934127856"
                b"2" b"01" + place.ljust(20) + b"\r\n")
open(sys.argv[1], "wb").write(b"".join(rows))
PYTHON
# The shell opens a help page with a program that notes what it was given (Wine's own prefix has
# no program for .html files).
opened_page=$(winepath_of "$PWD")\\geoeffnet.txt
"$WINE" reg add 'HKLM\Software\Classes\.html' /ve /d HofblickTestSeite /f >/dev/null 2>&1
"$WINE" reg add 'HKLM\Software\Classes\HofblickTestSeite\shell\open\command' /ve \
    /d "C:\\windows\\system32\\cmd.exe /c echo %1> \"$opened_page\"" /f >/dev/null 2>&1
# A new user again: no split is remembered.
"$WINE" reg delete 'HKCU\Software\Hofblick' /f >/dev/null 2>&1
start /ANSICHT breit.ads
if window=$(window_named "^breit.ads – Ansicht – Hofblick$" 60); then
    passed=$((passed + 1))
    check "the status bar counts the findings" shows '4 Befunde' 30
    check "the wide file's list of sections takes the width of its columns" fits_columns "$window" \
        "$(($(xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p') / 2))"
    # A hit in the name (line 4), then one in the last column (line 7): the table scrolls sideways.
    press "$window" ctrl+f
    xdotool type --delay 80 Zenzi
    press "$window" Return
    check "the search finds the name" shows 'Gefunden in Zeile 4'
    picture "$window" before.png
    activate "$window"
    mark=$(trace_size)
    press "$window" ctrl+f
    xdotool type --delay 80 Fernweide777
    press "$window" Return
    check "the search finds the place in the last column" shows_after "$mark" 'Gefunden in Zeile 7'
    check "a code shows its meaning" shows_after "$mark" 'pszText=L"01 \2013 Verkauf zur Zucht"'
    picture "$window" sideways.png
    [ -n "$SCREENSHOT" ] && cp sideways.png "${SCREENSHOT%.png}-seitlich.png"
    height=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p')
    middle=$((height / 2))
    if left=$(gap_at "$window" "$middle") && [ -n "$left" ]; then
        # Line, status and ear tag, some 250 pixels right of the table's left edge, in rows below
        # the two hits.
        rows_area="220x150+$((left + 14))+$((middle - 130))"
        check "line, status and ear tag stay while the table scrolls sideways" \
            same_area before.png sideways.png "$rows_area"
        check "the rest of the table scrolled sideways" other_area before.png sideways.png \
            "200x150+$((left + 420))+$((middle - 130))"
        # The mouse on an ear tag in the frozen columns: its tooltip.
        xdotool mousemove --window "$window" $((left + 190)) $((middle - 100))
        sleep 0.5
        xdotool mousemove --window "$window" $((left + 195)) $((middle - 98))
        check "an ear tag's tooltip names its stored form" shows 'Gespeichert als 276000934127856' 10
        # On the ear tag's heading in the frozen columns (the headings' row, 69 pixels down at
        # 96 DPI): the hint of its type.
        mark=$(trace_size)
        xdotool mousemove 0 0 mousemove --window "$window" $((left + 190)) 69
        sleep 0.5
        xdotool mousemove --window "$window" $((left + 192)) 70
        check "the frozen ear tag's heading gives its type" shows_after "$mark" 'L\00e4nge 15' 10
        xdotool mousemove 0 0
    else
        fail "no table beside the sections"
    fi
    # F1: the help page, opened by the shell.
    activate "$window"
    press "$window" F1
    for _ in $(seq 40); do [ -s geoeffnet.txt ] && break; sleep 0.25; done
    check "F1 opens the help page" grep -q 'hilfe.html' geoeffnet.txt
    activate "$window"
    press "$window" ctrl+w
    check "Ctrl+W closes the viewer" ended 20
else
    fail "the viewer did not open with breit.ads"
    describe_windows
fi
[ -n "$app" ] && kill "$app" 2>/dev/null && app=
"$WINE" reg delete 'HKLM\Software\Classes\.html' /f >/dev/null 2>&1
"$WINE" reg delete 'HKLM\Software\Classes\HofblickTestSeite' /f >/dev/null 2>&1

# ---- A finding: a copy of an example whose line 5 holds the date 31.02.2024. Alt+F goes to the
# findings, Enter shows the finding's cell in the table, Ctrl+C copies its row.
python3 - "$HOFBLICK_ROOT/data/examples/milchleistung.ads" befund.ads <<'PYTHON'
import sys
data = open(sys.argv[1], "rb").read()
good = b"VN880001276091890341234012024031"
at = data.index(good) + len(good) - 7
open(sys.argv[2], "wb").write(data[:at] + b"20240231" + data[at + 8:])
PYTHON
start /ANSICHT befund.ads
if window=$(window_named "^befund.ads – Ansicht – Hofblick$" 60); then
    passed=$((passed + 1))
    check "the status bar counts the finding" shows '1 Befund"'
    printf '' | xclip -selection clipboard
    activate "$window"
    press "$window" alt+f Return ctrl+c
    sleep 1
    check "Enter on the finding shows its cell, in line 5" clipboard_has $'\t''31.02.2024'
    press "$window" Escape
    check "Escape closes the viewer while no search runs" ended 20
else
    fail "the viewer did not open with befund.ads"
    describe_windows
fi
[ -n "$app" ] && kill "$app" 2>/dev/null && app=

summary "Windows viewer under Wine"
