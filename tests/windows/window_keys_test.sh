#!/usr/bin/env bash
# The conventions of Windows in the window and the viewer under Wine on a virtual X display,
# driven from the keyboard with xdotool: a message box is captioned "Hofblick" and, once closed,
# the typing goes on in the field that had the focus; Tab reaches the "…" button of a file field,
# whose dialog opens with the space bar; Escape closes an idle window and the viewer; a long path
# given to the window shows its end (the file name) in the field; the viewer's message about a
# file it cannot open belongs to the viewer, and Escape closes the viewer; a CSV file to be opened
# afterwards gets the note that it is for programs.
#
#   tests/windows/window_keys_test.sh HOFBLICK_EXE LINUX_HOFBLICK WINE [SCREENSHOT.png]
#
# With SCREENSHOT.png, a picture of the window with the long path is kept there, one with the
# note about the CSV file beside it (SCREENSHOT-csv.png), and one of the display with the message
# box over the window (SCREENSHOT-meldung.png). What a window
# shows is read from Wine's trace of the texts that the program sets (trace+win, trace+edit) and
# the message boxes' owners from X (xprop), a field's visible part from the display's picture.
#
# Run by tools/build-windows.sh --test, with WINEPREFIX set and a wineserver running.
set -uo pipefail
HOFBLICK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

TESTS="the tests of the windows' keyboard" TOOLS="Xvfb xdotool import compare xprop" SCREEN=1024x768x24
TRACE=trace+win,trace+edit
# shellcheck source=tests/windows/wine_windows.sh
source "$HOFBLICK_ROOT/tests/windows/wine_windows.sh"
cp "$HOFBLICK_ROOT/data/examples/bestand.ads" .

# box_beside WINDOW [SECONDS]: prints the window titled "Hofblick" that is not WINDOW (a message
# box over a window of the same title), once it is there.
box_beside() {
    local tries=$((${2:-10} * 4)) id
    for _ in $(seq "$tries"); do
        for id in $(xdotool search --onlyvisible --name '^Hofblick$' 2>/dev/null); do
            if [ "$id" != "$1" ]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.25
    done
    return 1
}

# gone WINDOW: the X window is no longer shown (after a few seconds at most).
gone() {
    for _ in $(seq 20); do
        xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.25
    done
    return 1
}

# shows TEXT: the program has set TEXT on a window, a static text or a field (within a few
# seconds); shows_beginning TEXT: a text that begins with TEXT.
shows_pattern() {
    for _ in $(seq 40); do
        grep -aqF -e ":set_window_text L\"$1" -e ":EDIT_WM_SetText L\"$1" trace.txt && return 0
        sleep 0.25
    done
    return 1
}
shows() { shows_pattern "$1\""; }
shows_beginning() { shows_pattern "$1"; }

# type_text WINDOW TEXT: types TEXT into whatever has the focus in WINDOW.
type_text() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    sleep 0.3
    xdotool type --delay 80 "$2"
    sleep 0.3
}

missing='Die ADIS-Datei wurde nicht angegeben, bzw. ist nicht vorhanden!\r\n'

if ! warm_up; then
    summary "The windows' keyboard under Wine"
    exit 1
fi

# ---- A message box: captioned "Hofblick"; once it is closed, the typing goes on in the ADIS
# field. The window opens empty, with the focus in the ADIS field.
start
if window=$(window_named "^Hofblick$" 60); then
    passed=$((passed + 1))
    type_text "$window" fehlt
    press "$window" Return
    if box=$(box_beside "$window"); then
        passed=$((passed + 1))
        check "the message box names the file typed" shows "${missing}fehlt"
        sleep 0.5
        [ -n "$SCREENSHOT" ] && import -window root "${SCREENSHOT%.png}-meldung.png" 2>/dev/null
        press "$box" Return
        check "the message box closes with Enter" gone "$box"
        # Typed on: the field now names fehlt.ads, which the next message box names.
        type_text "$window" .ads
        press "$window" Return
        if box=$(box_beside "$window"); then
            check "after the message box the typing went on in the ADIS field" \
                shows "${missing}fehlt.ads"
            press "$box" Return
            gone "$box"
        else
            fail "no second message box (the typing went elsewhere)"
        fi
    else
        fail "no message box captioned Hofblick for a missing ADIS file"
        describe_windows
    fi

    # ---- Tab from the ADIS field reaches its "…"; the space bar opens the file dialog, whose
    # Escape leaves the window as it was, with the focus on "…" again.
    press "$window" Tab space
    if dialog=$(window_named "^ADIS Datei auswählen$" 10); then
        passed=$((passed + 1))
        press "$dialog" Escape
        check "the file dialog closes with Escape" gone "$dialog"
        press "$window" space
        if dialog=$(window_named "^ADIS Datei auswählen$" 10); then
            passed=$((passed + 1))
            press "$dialog" Escape
            gone "$dialog"
        else
            fail "after the file dialog the focus is not on … again"
        fi
    else
        fail "Tab and the space bar did not open the file dialog"
        describe_windows
    fi

    # ---- Escape closes the idle window.
    press "$window" Escape
    check "Escape closes the idle window" ended 20
else
    fail "the window did not open"
    describe_windows
fi
stop

# ---- A long path: the ADIS field and the output field show the file's name at their end, the
# whole path is the field's hint. Two files in the same deep folder whose names differ: the
# fields' pictures differ where they show the end, and would be the same if they showed the
# beginning of the same folder.
deep=$(printf 'Betrieb_Mustermann_Milchvieh_%02d/' 1 2 3 4 5)
deep=${deep%/}
mkdir -p "$deep"
cp bestand.ads "$deep/kuehe_januar.ads"
cp bestand.ads "$deep/rinder_maerz.ads"
# field_picture FILE: a picture of the two file fields of the window opened with FILE (the rows
# below the title bar down to the report kinds; the title names the file too).
field_picture() {
    local name=$1 window geometry
    start "$deep/$name"
    if ! window=$(window_named "^$name – Hofblick$" 60); then
        fail "the window did not open with the long path of $name"
        describe_windows
        stop
        return 1
    fi
    sleep 1
    import -window "$window" "$name.png" 2>/dev/null
    if [ -n "$SCREENSHOT" ] && [ "$name" = kuehe_januar.ads ]; then cp "$name.png" "$SCREENSHOT"; fi
    geometry=$(identify -format '%w' "$name.png")
    # The ADIS field lies 31 to 54 pixels below the top of the picture (of the client area).
    convert "$name.png" -crop "${geometry}x30+0+27" +repage "$name.fields.png"
    stop
}
if field_picture kuehe_januar.ads && field_picture rinder_maerz.ads; then
    difference=$(compare -metric AE kuehe_januar.ads.fields.png rinder_maerz.ads.fields.png \
                     null: 2>&1)
    check "a long path shows its end, the file name, in the ADIS field ($difference pixels differ)" \
        test "${difference%% *}" -gt 0
fi

# ---- A CSV file to be opened afterwards: the window says that it is for programs and names the
# workbook; without opening it afterwards (Alt+Z), or for another kind, the note goes.
# Wine's trace writes a character beyond ASCII as an escape: the words up to the first one.
note='Die CSV-Datei ist f'
"$WINE" reg delete 'HKCU\Software\Hofblick' /f >/dev/null 2>&1
start bestand.ads
if window=$(window_named "^bestand.ads – Hofblick$" 60); then
    passed=$((passed + 1))
    press "$window" alt+c
    check "CSV opened afterwards: the note that it is for programs" shows_beginning "$note"
    sleep 1
    [ -n "${SCREENSHOT:-}" ] && import -window "$window" "${SCREENSHOT%.png}-csv.png" 2>/dev/null
    before=$(wc -l <trace.txt)
    press "$window" alt+z
    sleep 0.5
    check "CSV not opened afterwards: the note goes" \
        grep -aqF ':set_window_text L""' <(tail -n +"$((before + 1))" trace.txt)
    press "$window" Escape
    ended 20 || fail "the window did not close with Escape"
else
    fail "the window did not open with bestand.ads"
    describe_windows
fi
stop

# ---- The viewer of a file that is not there: its message box belongs to the viewer (an owned
# window of X: WM_TRANSIENT_FOR names the viewer), rather than standing alone in the taskbar;
# Escape then closes the viewer, and the program ends.
if start_window "Ansicht – Hofblick$" 60 /ANSICHT fehlt.ads; then
    viewer=$shown
    passed=$((passed + 1))
    if box=$(box_beside "$viewer"); then
        passed=$((passed + 1))
        owner=$(xprop -id "$box" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p')
        check "the viewer's message box belongs to the viewer (owner ${owner:-none})" \
            test "$((${owner:-0}))" -eq "$((viewer))"
        press "$box" Return
        gone "$box"
        press "$viewer" Escape
        check "Escape closes the viewer and the program" ended 20
    else
        fail "no message box captioned Hofblick for the viewer's missing file"
        describe_windows
    fi
else
    fail "the viewer did not open for a missing file"
    describe_windows
fi
stop

summary "The windows' keyboard under Wine"
