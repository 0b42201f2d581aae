# shellcheck shell=bash disable=SC2034,SC2120  # its variables and functions serve the scripts that source it
# What the Windows window tests share (sourced by window_test.sh and viewer_test.sh): a virtual X
# display of the test's own, a work folder, the program started under Wine with a trace of what
# it shows, the first window waited for, and the waits and keys that drive windows with xdotool.
#
# Both tests take the same arguments, read here: HOFBLICK_EXE LINUX_HOFBLICK WINE [SCREENSHOT.png]
# become EXE, LINUX, WINE and SCREENSHOT (empty: no picture is kept).
#
# Set before sourcing: HOFBLICK_ROOT, TESTS (the tests' name in a line saying why they are skipped),
# TOOLS (the commands they need), SCREEN (Xvfb's screen, WIDTHxHEIGHTxDEPTH) and TRACE (Wine's
# trace channels that the test reads from trace.txt). Afterwards the work folder is the current
# one, DISPLAY names the display, and `passed` and `failed` count the checks.

EXE=$(realpath "$1")
LINUX=$(realpath "$2")
WINE=$3
SCREENSHOT=${4:+$(realpath -m "$4")}

for tool in $TOOLS; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $TESTS, because $tool is missing."
        exit 0
    fi
done

# shellcheck source=tests/windows/checks.sh
source "$HOFBLICK_ROOT/tests/windows/checks.sh"
xvfb=
app=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: Xvfb names the first free one.
Xvfb -displayfd 3 -screen 0 "$SCREEN" -nolisten tcp >/dev/null 2>&1 3>display.txt &
xvfb=$!
for _ in $(seq 50); do [ -s display.txt ] && break; sleep 0.1; done
if [ ! -s display.txt ]; then
    echo "SKIPPED: $TESTS, because Xvfb cannot start here."
    exit 0
fi
DISPLAY=:$(head -n 1 display.txt)
export DISPLAY

# start ARGS...: starts the program; its trace goes to trace.txt, with Wine's diagnostics, which
# warm_up reads.
start() {
    WINEDEBUG=-all,err+winediag,$TRACE "$WINE" "$EXE" "$@" </dev/null >/dev/null 2>trace.txt &
    app=$!
}

# start_window PATTERN SECONDS ARGS...: starts the program with ARGS and sets `shown` to the X
# window whose title matches PATTERN once it is there (not in a subshell: `app` must stay set).
# On a loaded machine Wine sometimes ends a program at once without showing anything: such a
# start (ended, no window) is tried once more, and says so. A program that runs on without its
# window is a failure, not retried.
start_window() {
    local pattern=$1 seconds=$2 attempt
    shift 2
    shown=
    for attempt in 1 2; do
        start "$@"
        if shown=$(window_named "$pattern" "$seconds"); then
            return 0
        fi
        if [ "$attempt" = 1 ] && ! kill -0 "$app" 2>/dev/null; then
            wait "$app" 2>/dev/null
            app=
            echo "Wine ended the program at once without a window (try 1 of 2): once again."
            continue
        fi
        break
    done
    if [ -n "$app" ] && kill -0 "$app" 2>/dev/null; then
        echo "  the program still runs, without that window"
    else
        echo "  the program has ended"
    fi
    return 1
}

# stop: ends the program started last.
stop() {
    [ -n "$app" ] || return 0
    kill "$app" 2>/dev/null
    wait "$app" 2>/dev/null
    app=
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

# ended [SECONDS]: true when the program has ended.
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

# describe_windows: what the display shows, and Wine's diagnostics, for a failure's report.
describe_windows() {
    echo "  windows on the display:"
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        echo "    $(xdotool getwindowname "$id" 2>/dev/null)"
    done
    grep -a ':err:' trace.txt | head -n 5 | sed 's/^/  /'
}

# warm_up: opens a first window of the program (without arguments, titled "Hofblick") and closes
# it again. Wine's desktop process brings the display driver to the programs of a prefix. The
# console programs run before these tests started one without a display, and an earlier test one
# on its own display; it lives on for as long as programs of the prefix run, or a little longer
# on a busy machine. A window opened before it ends gets no driver ("nodrv_CreateWindow" among
# Wine's diagnostics) and never shows. So the first window is ended when that happens, and opened
# again once the desktop process is gone, up to three times. Afterwards no settings of earlier
# runs are left: each test begins as a new user.
warm_up() {
    local attempt
    for attempt in 1 2 3; do
        start
        for _ in $(seq 480); do
            if xdotool search --onlyvisible --name "^Hofblick$" >/dev/null 2>&1; then
                stop
                "$WINE" reg delete 'HKCU\Software\Hofblick' /f >/dev/null 2>&1
                return 0
            fi
            grep -aq nodrv_CreateWindow trace.txt && break
            sleep 0.25
        done
        echo "Wine showed no window (try $attempt of 3): once its desktop process has ended, again."
        stop
        for _ in $(seq 120); do
            pgrep -f 'explorer.exe /desktop' >/dev/null || break
            sleep 0.25
        done
    done
    fail "no window of Hofblick showed on the display"
    describe_windows
    return 1
}
