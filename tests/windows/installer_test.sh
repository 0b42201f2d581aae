#!/usr/bin/env bash
# The installer under Wine: a silent install (/S) puts the program into
# %LOCALAPPDATA%\Programs\Hofblick with a Start-menu entry, associates .ads and .vit with it and
# makes an entry under "Apps & Features", with "Ansehen mit Hofblick" as the file type's second
# verb, an entry of "Öffnen mit" for .ads, .vit, .iso and .dat, App Paths, and the console
# program hidden; the installed program converts an example as the Linux program does; while the
# installed window runs, the silent install and the silent uninstall end with exit code 2 and
# leave the program; an update replaces every file and keeps the settings; the silent uninstall
# leaves neither the files nor the keys behind.
#
#   tests/windows/installer_test.sh SETUP_EXE LINUX_HOFBLICK WINE
#
# Run by tools/build-windows.sh --test, with WINEPREFIX set (a throw-away prefix) and a wineserver
# running.
set -uo pipefail
SETUP=$(realpath "$1")
LINUX=$(realpath "$2")
WINE=$3
HOFBLICK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# shellcheck source=tests/windows/checks.sh
source "$HOFBLICK_ROOT/tests/windows/checks.sh"

# The folder of the user's programs, as this prefix names it.
local_app_data=$("$WINE" cmd /c echo %LOCALAPPDATA% </dev/null 2>/dev/null | tr -d '\r')
folder_windows="$local_app_data\\Programs\\Hofblick"
folder=$("$WINE" winepath -u "$folder_windows" </dev/null 2>/dev/null)
start_menu=$("$WINE" winepath -u "$("$WINE" cmd /c echo %APPDATA% </dev/null 2>/dev/null |
    tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs" </dev/null 2>/dev/null)

# reg_value KEY [VALUE]: the data of a string value under HKEY_CURRENT_USER (the default value
# without VALUE); fails when it is not there. Read from the key exported by reg (a UTF-16 file),
# as reg query writes in a code page that depends on where its output goes.
reg_value() {
    rm -f key.reg
    "$WINE" reg export "HKCU\\$1" key.reg /y </dev/null >/dev/null 2>&1 || return 1
    python3 - "HKEY_CURRENT_USER\\$1" "${2:-@}" <<'PYTHON'
import re, sys
key, name = sys.argv[1], sys.argv[2]
text = open("key.reg", "rb").read().decode("utf-16")
section = None
for line in text.splitlines():
    if line.startswith("["):
        section = line[1:-1]
        continue
    if section != key:
        continue
    m = re.match(r'^(@|"((?:[^"\\]|\\.)*)")="((?:[^"\\]|\\.)*)"$', line)
    if m and (m.group(1) == "@" if name == "@" else m.group(2) == name):
        print(re.sub(r"\\(.)", r"\1", m.group(3)))
        sys.exit(0)
sys.exit(1)
PYTHON
}
has_value() {  # has_value KEY VALUE: the string value is there (with any data)
    reg_value "$@" >/dev/null
}
no_key() {
    ! "$WINE" reg query "HKCU\\$1" </dev/null >/dev/null 2>&1
}
equals() {  # equals ACTUAL EXPECTED
    [ "$1" = "$2" ] || { echo "  got:      $1"; echo "  expected: $2"; return 1; }
}

# ---- Silent install.
"$WINE" "$SETUP" /S </dev/null >/dev/null 2>&1
check "the installer ends well" test $? -eq 0
for file in hofblick.exe hofblick.com Elemente.dat ADED.dat hilfe.html LIESMICH.txt uninstall.exe; do
    check "installed: $file" test -f "$folder/$file"
done
check "a Start-menu entry" test -f "$start_menu/Hofblick.lnk"

check ".ads is an ADIS file of Hofblick" equals "$(reg_value 'Software\Classes\.ads')" Hofblick.ADIS
check ".vit is an ADIS file of Hofblick" equals "$(reg_value 'Software\Classes\.vit')" Hofblick.ADIS
check "the verb says \"Öffnen mit Hofblick\"" \
    equals "$(reg_value 'Software\Classes\Hofblick.ADIS\shell\open')" "Öffnen mit Hofblick"
check "a double-click opens the window with the file" \
    equals "$(reg_value 'Software\Classes\Hofblick.ADIS\shell\open\command')" \
    "\"$folder_windows\\hofblick.exe\" \"%1\""
check "the second verb says \"Ansehen mit Hofblick\"" \
    equals "$(reg_value 'Software\Classes\Hofblick.ADIS\shell\ansehen')" "Ansehen mit Hofblick"
check "\"Ansehen mit Hofblick\" opens the viewer with the file" \
    equals "$(reg_value 'Software\Classes\Hofblick.ADIS\shell\ansehen\command')" \
    "\"$folder_windows\\hofblick.exe\" /ANSICHT \"%1\""
check "the verb is listed by reg query" \
    "$WINE" reg query 'HKCU\Software\Classes\Hofblick.ADIS\shell\ansehen\command' </dev/null >/dev/null 2>&1
check "the file type has the icon" \
    equals "$(reg_value 'Software\Classes\Hofblick.ADIS\DefaultIcon')" \
    "\"$folder_windows\\hofblick.exe\",0"
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Hofblick'
check "Apps & Features: the name" equals "$(reg_value "$uninstall_key" DisplayName)" Hofblick
check "Apps & Features: the uninstaller" \
    equals "$(reg_value "$uninstall_key" UninstallString)" "\"$folder_windows\\uninstall.exe\""

check "Apps & Features: the help" \
    equals "$(reg_value "$uninstall_key" HelpLink)" "$folder_windows\\hilfe.html"

# ---- "Öffnen mit" finds Hofblick for files of any name, of the kinds it names; App Paths starts
# it by name.
application='Software\Classes\Applications\hofblick.exe'
check "Öffnen mit: the program's name" equals "$(reg_value "$application" FriendlyAppName)" Hofblick
check "Öffnen mit: opens the window with the file" \
    equals "$(reg_value "$application\shell\open\command")" "\"$folder_windows\\hofblick.exe\" \"%1\""
for type in .ads .vit .iso .dat; do
    check "Öffnen mit: $type is a kind it reads" has_value "$application\SupportedTypes" "$type"
done
app_path='Software\Microsoft\Windows\CurrentVersion\App Paths\hofblick.exe'
check "App Paths names the program" \
    equals "$(reg_value "$app_path")" "$folder_windows\\hofblick.exe"

# ---- The console program is there for cmd, hidden in the Explorer.
attributes=$("$WINE" cmd /c attrib "$folder_windows\\hofblick.com" </dev/null 2>/dev/null | tr -d '\r')
check "hofblick.com is hidden ($attributes)" grep -q '^ *[A-Z ]*H' <<<"${attributes%%[A-Z]:*}"
attributes=$("$WINE" cmd /c attrib "$folder_windows\\hofblick.exe" </dev/null 2>/dev/null | tr -d '\r')
check "hofblick.exe is not hidden ($attributes)" test -z "$(grep -o H <<<"${attributes%%[A-Z]:*}")"

# ---- The installed program converts an example.
cp "$HOFBLICK_ROOT/data/examples/bestand.ads" .
"$WINE" "$folder/hofblick.com" /BATCH /INFILE=bestand.ads /OUTFILE=windows.txt /OUTPUT=TEXT \
    </dev/null >/dev/null 2>&1
check "the installed program: exit code" test $? -eq 0
"$LINUX" /BATCH /INFILE=bestand.ads /OUTFILE=linux.txt /OUTPUT=TEXT >/dev/null
check "the installed program: the report of the Linux program" cmp -s linux.txt windows.txt

# ---- An update over an older install: every file is replaced, the settings stay.
"$WINE" reg add 'HKCU\Software\Hofblick' /v Bleibt /t REG_SZ /d ja /f </dev/null >/dev/null 2>&1
for file in hofblick.exe hofblick.com Elemente.dat hilfe.html; do
    touch -d '2001-01-01 00:00 UTC' "$folder/$file"
done
"$WINE" "$SETUP" /S </dev/null >/dev/null 2>&1
check "the update ends well" test $? -eq 0
for file in hofblick.exe hofblick.com Elemente.dat hilfe.html; do
    check "the update replaces $file" \
        test "$(stat -c %Y "$folder/$file")" != "$(date -d '2001-01-01 00:00 UTC' +%s)"
done
check "the update keeps the settings" equals "$(reg_value 'Software\Hofblick' Bleibt)" ja

# ---- While the installed window runs, neither the silent install nor the silent uninstall
# touches the program: both end with exit code 2, and the program and its entry stay.
display_of_test=
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 3>display.txt &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s display.txt ] && break; sleep 0.1; done
[ -s display.txt ] && display_of_test=:$(head -n 1 display.txt)
if [ -n "$display_of_test" ]; then
    # Wine's desktop process of the programs run so far has no display: a window shows only once
    # it has ended (see warm_up in wine_windows.sh).
    for _ in $(seq 120); do
        pgrep -f 'explorer.exe /desktop' >/dev/null || break
        sleep 0.25
    done
    DISPLAY=$display_of_test "$WINE" "$folder/hofblick.exe" </dev/null >/dev/null 2>&1 &
    running=$!
    shown=false
    for _ in $(seq 240); do
        if DISPLAY=$display_of_test xdotool search --onlyvisible --name '^Hofblick$' >/dev/null 2>&1; then
            shown=true
            break
        fi
        sleep 0.25
    done
    check "the installed window runs" $shown
    # A time that no file of the installer has: a file written over would carry another.
    touch -d '2001-01-01 00:00 UTC' "$folder/hofblick.exe"
    "$WINE" "$SETUP" /S </dev/null >/dev/null 2>&1
    rc=$?
    check "installing over a running Hofblick fails (exit code $rc)" test "$rc" -eq 2
    check "... and leaves the program as it was" \
        test "$(stat -c %Y "$folder/hofblick.exe")" = "$(date -d '2001-01-01 00:00 UTC' +%s)"
    # In its folder (_?=), the uninstaller runs itself and its exit code is the caller's.
    "$WINE" "$folder/uninstall.exe" /S "_?=$folder_windows" </dev/null >/dev/null 2>&1
    rc=$?
    check "uninstalling a running Hofblick fails (exit code $rc)" test "$rc" -eq 2
    check "... and leaves the program" test -f "$folder/hofblick.exe"
    check "... and its entry under Apps & Features" \
        equals "$(reg_value "$uninstall_key" DisplayName)" Hofblick
    kill "$running" 2>/dev/null
    wait "$running" 2>/dev/null
else
    echo "SKIPPED: the installer over a running Hofblick, because Xvfb cannot start here."
fi

# ---- Silent uninstall. The uninstaller runs from a copy in the temporary folder and returns at
# once: the test waits until the folder is gone.
"$WINE" "$folder/uninstall.exe" /S </dev/null >/dev/null 2>&1
for _ in $(seq 120); do [ -e "$folder" ] || break; sleep 0.25; done
check "uninstalled: no program folder" test ! -e "$folder"
check "uninstalled: no Start-menu entry" test ! -e "$start_menu/Hofblick.lnk"
for key in 'Software\Classes\.ads' 'Software\Classes\.vit' 'Software\Classes\Hofblick.ADIS' \
    "$application" "$app_path" \
    'Software\Classes\Hofblick.ADIS\shell\ansehen' \
    "$uninstall_key" 'Software\Hofblick'; do
    check "uninstalled: no key $key" no_key "$key"
done

summary "Installer under Wine"
