#!/usr/bin/env bash
# The Windows window under Wine on a virtual X display, driven from the keyboard with xdotool:
# it opens with an ADIS file given as its one argument (as a double-click on the file does),
# choosing "Text" gives the output name the extension .txt, "Ausgeben" writes a report with the
# bytes of the Linux program's, a missing ADIS file gives the German message box, and the window
# closes when asked (Alt+F4).
#
#   tests/windows/window_test.sh HOFBLICK_EXE LINUX_HOFBLICK WINE [SCREENSHOT.png]
#
# With SCREENSHOT.png, a picture of the window as it opened is kept there. What a window shows is
# read from Wine's trace of the texts that the program sets (WINEDEBUG=trace+win for windows and
# static texts, trace+edit for the file fields), since an X display knows only the windows' titles.
#
# Run by tools/build-windows.sh --test, with WINEPREFIX set and a wineserver running.
set -uo pipefail
EXE=$(realpath "$1")
LINUX=$(realpath "$2")
WINE=$3
SCREENSHOT=${4:+$(realpath -m "$4")}
HOFBLICK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

for tool in Xvfb xdotool import; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: the window tests, because $tool is missing."
        exit 0
    fi
done

work=$(mktemp -d)
xvfb=
app=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1
cp "$HOFBLICK_ROOT/data/examples/bestand.ads" .

# A display of its own: Xvfb names the first free one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 3>display.txt &
xvfb=$!
for _ in $(seq 50); do [ -s display.txt ] && break; sleep 0.1; done
if [ ! -s display.txt ]; then
    echo "SKIPPED: the window tests, because Xvfb cannot start here."
    exit 0
fi
DISPLAY=:$(head -n 1 display.txt)
export DISPLAY

passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        echo "FAILED: $what"
        failed=$((failed + 1))
    fi
}

# start ARGS...: starts the window; its trace goes to trace.txt (with Wine's diagnostics, which
# warm_up reads).
start() {
    WINEDEBUG=-all,err+winediag,trace+win,trace+edit "$WINE" "$EXE" "$@" </dev/null >/dev/null \
        2>trace.txt &
    app=$!
}

# window_named PATTERN [SECONDS]: prints the X window whose title matches, once it is there.
window_named() {
    local pattern=$1 tries=$((${2:-30} * 4)) id
    for _ in $(seq "$tries"); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.25
    done
    return 1
}

# gone PATTERN: no window of that title is left (after a few seconds at most).
gone() {
    for _ in $(seq 20); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.25
    done
    return 1
}

# press WINDOW KEY...: gives the window the keyboard focus and presses the keys one after another.
press() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window" 2>/dev/null
    sleep 0.5
    local key
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.3
    done
}

# ended [SECONDS]: true when the window's program has ended.
ended() {
    local tries=$((${1:-20} * 4))
    for _ in $(seq "$tries"); do
        if ! kill -0 "$app" 2>/dev/null; then
            wait "$app" 2>/dev/null
            app=
            return 0
        fi
        sleep 0.25
    done
    return 1
}

# shows TEXT: the program has set TEXT on a window, a static text or a file field.
shows() {
    grep -aqF -e ":set_window_text L\"$1\"" -e ":EDIT_WM_SetText L\"$1\"" trace.txt
}

# warm_up: opens a first window and closes it again. Wine's desktop process brings the display
# driver to the programs of a prefix. The console programs run before this test started one
# without a display, and it lives on for as long as programs of the prefix run, or a little
# longer on a busy machine. A window opened before it ends gets no driver ("nodrv_CreateWindow"
# among Wine's diagnostics) and never shows. So the first window is ended when that happens, and
# opened again once the desktop process is gone, up to three times; the tests begin once a window
# has shown.
warm_up() {
    local attempt
    for attempt in 1 2 3; do
        start
        for _ in $(seq 480); do
            if xdotool search --onlyvisible --name "^Hofblick$" >/dev/null 2>&1; then
                kill "$app" 2>/dev/null
                wait "$app" 2>/dev/null
                app=
                return 0
            fi
            grep -aq nodrv_CreateWindow trace.txt && break
            sleep 0.25
        done
        echo "Wine showed no window (try $attempt of 3): once its desktop process has ended, again."
        kill "$app" 2>/dev/null
        wait "$app" 2>/dev/null
        app=
        for _ in $(seq 120); do
            pgrep -f 'explorer.exe /desktop' >/dev/null || break
            sleep 0.25
        done
    done
    return 1
}

# describe_windows: what the display shows, and Wine's diagnostics, for a failure's report.
describe_windows() {
    echo "  windows on the display:"
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        echo "    $(xdotool getwindowname "$id" 2>/dev/null)"
    done
    grep -a ':err:' trace.txt | head -n 5 | sed 's/^/  /'
}

if ! warm_up; then
    echo "FAILED: no window of Hofblick showed on the display"
    describe_windows
    echo "Windows window under Wine: 0 passed, 1 failed"
    exit 1
fi
# Each run begins from the settings of a new user: none remembered.
"$WINE" reg delete 'HKCU\Software\Hofblick' /f >/dev/null 2>&1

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
    echo "FAILED: the window did not open with bestand.ads"
    describe_windows
    failed=$((failed + 1))
fi
[ -n "$app" ] && kill "$app" 2>/dev/null && app=

# ---- A missing ADIS file: the German message box; then Alt+F4 closes the window.
start fehlt.ads
if window=$(window_named "^fehlt.ads – Hofblick$"); then
    press "$window" Return
    if box=$(window_named "^Fehler$" 10); then
        passed=$((passed + 1))
        check "the message box says that the ADIS file is missing" \
            shows 'Die ADIS-Datei wurde nicht angegeben, bzw. ist nicht vorhanden!\r\nfehlt.ads'
        press "$box" Return
        check "the message box closes with Enter" gone "^Fehler$"
        press "$window" alt+F4
        check "the window closes when asked" ended 20
        check "no report of a missing file" test ! -e fehlt.txt -a ! -e fehlt.html
    else
        echo "FAILED: no message box for a missing ADIS file"
        failed=$((failed + 1))
    fi
else
    echo "FAILED: the window did not open with fehlt.ads"
    describe_windows
    failed=$((failed + 1))
fi

echo "Windows window under Wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
