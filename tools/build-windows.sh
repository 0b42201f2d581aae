#!/usr/bin/env bash
# Cross-builds Hofblick for 64-bit Windows (MinGW-w64): hofblick.exe (the window, and batch runs
# for calling programs) and hofblick.com (the same for the console, hidden in the Explorer), and
# packs build-windows/hofblick-<version>-windows-x64.zip (the programs, the data files they read
# beside themselves, the help page and LIESMICH.txt) and the installer hofblick-<version>-setup.exe.
#
#   tools/build-windows.sh          build the zip and the installer
#   tools/build-windows.sh --test   build them, then run the Windows unit tests and the programs
#                                   under Wine, comparing every report with the Linux program's,
#                                   drive the window and the viewer on a virtual display, install
#                                   and uninstall
#
# The Linux program to compare with is taken from HOFBLICK_LINUX_BUILD, else from build-test where
# one was built there; its make_help_page also writes the help page of the Windows build. Without
# either, the script builds what it needs of the Linux side itself (build-windows/host), so that it
# works alone on a fresh clone. Missing Debian packages are installed first.
set -euo pipefail
HOFBLICK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=tools/setup.sh
source "$HOFBLICK_ROOT/tools/setup.sh"

TEST=false
case "${1:-}" in
    --test) TEST=true ;;
    "") ;;
    *) echo "usage: tools/build-windows.sh [--test]" >&2; exit 2 ;;
esac

BUILD=$HOFBLICK_ROOT/build-windows
LINUX_BUILD=${HOFBLICK_LINUX_BUILD:-}
if [ -z "$LINUX_BUILD" ] && [ -x "$HOFBLICK_ROOT/build-test/app/hofblick" ] &&
    [ -x "$HOFBLICK_ROOT/build-test/app/make_help_page" ]; then
    LINUX_BUILD=$HOFBLICK_ROOT/build-test
fi
TOOLCHAIN=$HOFBLICK_ROOT/tools/mingw-w64-x86_64.cmake
MINGW=x86_64-w64-mingw32
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
VERSION=$(sed -n 's/^project(Hofblick VERSION \([0-9.]*\).*/\1/p' "$HOFBLICK_ROOT/CMakeLists.txt")
ZIP=$BUILD/hofblick-$VERSION-windows-x64.zip

# ---- Packages.
# shellcheck disable=SC2034  # read by hofblick_install_packages
HOFBLICK_PACKAGES=(cmake ninja-build g++ python3 pkg-config dpkg-dev g++-mingw-w64-x86-64-posix
                   libz-mingw-w64-dev binutils-mingw-w64-x86-64 googletest wine64 rapidjson-dev
                   # the icon, the installer, and the windows' tests on a virtual display (xclip
                   # reads the clipboard that the viewer fills, xprop the owner of a message box)
                   librsvg2-bin nsis xvfb xdotool imagemagick xclip x11-utils)
# The Linux program that the tests compare with writes workbooks as well.
$TEST && HOFBLICK_PACKAGES+=(libxlsxwriter-dev)
hofblick_install_packages

mkdir -p "$BUILD"
# What is built for Windows besides the program is installed here, below the toolchain's roots.
WINDOWS_LIBRARIES=$BUILD/windows-libraries

# for_windows COMMAND...: runs a command of a cross build, whose pkg-config sees the Windows
# libraries alone. Only these commands get that environment: the host build below keeps this
# machine's, or it would link the Windows libxlsxwriter into a Linux program.
for_windows() {
    env -u PKG_CONFIG_PATH -u PKG_CONFIG_SYSROOT_DIR \
        PKG_CONFIG_LIBDIR="$WINDOWS_LIBRARIES/lib/pkgconfig:/usr/$MINGW/lib/pkgconfig" "$@"
}

# build_for_windows NAME SOURCE [cmake options...]: builds and installs a CMake project.
build_for_windows() {
    local name=$1 source=$2
    shift 2
    for_windows cmake -S "$source" -B "$BUILD/$name-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DHOFBLICK_WINDOWS_LIBRARIES="$WINDOWS_LIBRARIES" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$WINDOWS_LIBRARIES" "$@" >&2 &&
        for_windows cmake --build "$BUILD/$name-build" >&2 &&
        for_windows cmake --install "$BUILD/$name-build" >&2
}

# ---- GoogleTest for Windows, from Debian's sources.
if $TEST && [ ! -f "$WINDOWS_LIBRARIES/lib/cmake/GTest/GTestConfig.cmake" ]; then
    echo "-- GoogleTest for Windows" >&2
    build_for_windows googletest /usr/src/googletest -DBUILD_GMOCK=OFF
fi

# ---- libxlsxwriter for Windows, from Debian's source package (with Debian's MinGW zlib). The
# source lists of this machine name no deb-src lines: a private list of the Debian mirror it uses
# is made for apt-get alone. Where that fails, the program is built without the .xlsx writer.
# It is built with tools/libxlsxwriter-windows.patch, so that the files it writes are the program's
# scratch files; a change of the patch builds it again.
XLSX=ON
XLSX_PATCH=$HOFBLICK_ROOT/tools/libxlsxwriter-windows.patch
XLSX_STAMP=$WINDOWS_LIBRARIES/lib/hofblick-xlsxwriter.patch
if [ ! -f "$WINDOWS_LIBRARIES/lib/pkgconfig/xlsxwriter.pc" ] || ! cmp -s "$XLSX_PATCH" "$XLSX_STAMP"; then
    echo "-- libxlsxwriter for Windows" >&2
    source_dir=$BUILD/libxlsxwriter-source
    rm -rf "$source_dir" && mkdir -p "$source_dir/lists/partial"
    mirror=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/*.sources \
                 2>/dev/null | grep -v security | head -n 1 || true)
    [ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $0 !~ /security/ { print $2; exit }' \
                                     /etc/apt/sources.list 2>/dev/null || true)
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename main" \
        >"$source_dir/sources.list"
    apt_private=(-o Dir::Etc::SourceList="$source_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
                 -o Dir::State::Lists="$source_dir/lists")
    if [ -n "$mirror" ] && [ -n "$codename" ] &&
        apt-get "${apt_private[@]}" update -qq >&2 &&
        (cd "$source_dir" && apt-get "${apt_private[@]}" source --download-only -qq libxlsxwriter >&2) &&
        dpkg-source -x --no-check "$source_dir"/libxlsxwriter_*.dsc "$source_dir/src" >&2 &&
        patch -d "$source_dir/src" -p1 --quiet <"$XLSX_PATCH" >&2 &&
        rm -rf "$BUILD/libxlsxwriter-build" &&
        build_for_windows libxlsxwriter "$source_dir/src" -DBUILD_SHARED_LIBS=OFF \
            -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF; then
        cp "$XLSX_PATCH" "$XLSX_STAMP"
    else
        echo "libxlsxwriter could not be built for Windows: this build refuses /OUTPUT=XLSX." >&2
        XLSX=OFF
    fi
fi

# ---- The Linux side: make_help_page for this machine (and, with --test, the Linux program to
# compare with), from the Linux build given, or built here for the purpose.
HOST=$BUILD/host
# host_build: configures and builds the host part in this machine's own environment.
host_build() {
    local targets=(make_help_page)
    $TEST && targets+=(hofblick_program_folder)
    cmake -S "$HOFBLICK_ROOT" -B "$HOST" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOFBLICK_GUI=OFF \
        -DHOFBLICK_TESTS=OFF -DHOFBLICK_BENCH=OFF >&2 &&
        cmake --build "$HOST" --target "${targets[@]}" >&2
}
if [ -z "$LINUX_BUILD" ]; then
    echo "-- The Linux side for this machine (make_help_page$($TEST && echo ", hofblick"))" >&2
    # A build folder that a failed or older run left in a state that cannot build (such as a
    # cache that found the Windows libraries) is built again from nothing, once.
    if ! host_build; then
        echo "-- Building the Linux side again from an empty folder" >&2
        rm -rf "$HOST"
        host_build
    fi
    LINUX_BUILD=$HOST
fi
HOST_HELP=$LINUX_BUILD/app/make_help_page

# ---- The Windows program (and with --test its unit tests).
echo "-- Hofblick for Windows" >&2
for_windows cmake -S "$HOFBLICK_ROOT" -B "$BUILD/program" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DHOFBLICK_WINDOWS_LIBRARIES="$WINDOWS_LIBRARIES" -DCMAKE_BUILD_TYPE=Release \
    -DHOFBLICK_GUI=ON -DHOFBLICK_BENCH=OFF -DHOFBLICK_XLSX=$XLSX \
    -DHOFBLICK_TESTS="$($TEST && echo ON || echo OFF)" \
    -DHOFBLICK_HOST_MAKE_HELP_PAGE="$HOST_HELP" -DCMAKE_CROSSCOMPILING_EMULATOR="$WINE" >&2
for_windows cmake --build "$BUILD/program" >&2
EXE=$BUILD/program/app/hofblick.exe
COM=$BUILD/program/app/hofblick.com

# The programs may import only DLLs that every Windows 10 and 11 has.
ALLOWED_DLLS="KERNEL32.dll msvcrt.dll SHELL32.dll ADVAPI32.dll USER32.dll GDI32.dll COMCTL32.dll
              comdlg32.dll ole32.dll"
check_imports() {
    local dll bad=0
    for dll in $("$MINGW-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
        if [[ " ${ALLOWED_DLLS//$'\n'/ } " != *" $dll "* ]]; then
            echo "$(basename "$1") imports $dll, which Windows does not bring along" >&2
            bad=1
        fi
    done
    return $bad
}
check_imports "$EXE"
check_imports "$COM"

# ---- The zip: the installed program folder and LIESMICH.txt (Windows-1252, CR LF).
STAGE=$BUILD/zip
rm -rf "$STAGE"
cmake --install "$BUILD/program" --prefix "$STAGE" --component batch --strip >&2
iconv -f UTF-8 -t WINDOWS-1252 "$HOFBLICK_ROOT/data/windows/LIESMICH.txt" |
    sed 's/$/\r/' >"$STAGE/LIESMICH.txt"
# Fixed times and order, so that the same sources give the same zip.
python3 - "$STAGE" "$ZIP" <<'EOF'
import os, sys, zipfile
stage, target = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(target + ".part", "w", zipfile.ZIP_DEFLATED) as z:
    for name in sorted(os.listdir(stage)):
        info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o644 << 16
        if name == "hofblick.com":
            # The console program is hidden in the Explorer once unpacked (the hidden attribute of
            # an entry made on Windows), so that only one Hofblick shows there.
            info.create_system = 0
            info.external_attr = 0x02 | 0x20
        with open(os.path.join(stage, name), "rb") as f:
            z.writestr(info, f.read())
os.replace(target + ".part", target)
EOF
python3 - "$ZIP" <<'EOF'
import sys, zipfile
hidden = {i.filename: i.create_system == 0 and i.external_attr & 0x02 != 0
          for i in zipfile.ZipFile(sys.argv[1]).infolist()}
if not hidden.get("hofblick.com") or any(v for n, v in hidden.items() if n != "hofblick.com"):
    sys.exit("FAILED: in the zip, hofblick.com alone is to be hidden: %s" % hidden)
EOF
# LIESMICH.txt names every file of the zip and every report kind; neither it nor the help page
# shows a path of Linux.
for file in $(cd "$STAGE" && ls); do
    grep -q "^$file\b" "$HOFBLICK_ROOT/data/windows/LIESMICH.txt" ||
        { echo "FAILED: LIESMICH.txt does not name $file" >&2; exit 1; }
done
for kind in $(sed -n 's/^.*{ReportKind::[A-Za-z]*, "\/OUTPUT=\([A-Z-]*\)".*$/\1/p' \
                  "$HOFBLICK_ROOT/report/report_kinds.h"); do
    grep -qw -- "$kind" "$HOFBLICK_ROOT/data/windows/LIESMICH.txt" ||
        { echo "FAILED: LIESMICH.txt does not name /OUTPUT=$kind" >&2; exit 1; }
done
if grep -n '/daten/\|~/' "$HOFBLICK_ROOT/data/windows/LIESMICH.txt" "$STAGE/hilfe.html" >&2; then
    echo "FAILED: LIESMICH.txt or the help page of Windows shows a path of Linux" >&2
    exit 1
fi
echo "Windows zip: $ZIP ($(cd "$STAGE" && ls | tr '\n' ' '))"

# ---- The installer, of the files that the zip packs.
SETUP=$BUILD/hofblick-$VERSION-setup.exe
: >"$BUILD/installer-files.nsh"
: >"$BUILD/installer-remove.nsh"
for file in $(cd "$STAGE" && ls); do
    echo "File \"$STAGE/$file\"" >>"$BUILD/installer-files.nsh"
    echo "Delete \"\$INSTDIR\\$file\"" >>"$BUILD/installer-remove.nsh"
done
# The picture of the welcome and finish pages (164 × 314, as a BMP of 24 bits): Hofblick's icon on
# white, in the upper part.
rsvg-convert -w 128 -h 128 "$HOFBLICK_ROOT/data/icons/hofblick.svg" -o "$BUILD/installer-icon.png"
convert -size 164x314 xc:white "$BUILD/installer-icon.png" -geometry +18+60 -composite \
    -type TrueColor BMP3:"$BUILD/installer-welcome.bmp"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$VERSION" -DICON="$BUILD/program/app/hofblick.ico" \
    -DWELCOME_BITMAP="$BUILD/installer-welcome.bmp" \
    -DFILES="$BUILD/installer-files.nsh" -DREMOVE="$BUILD/installer-remove.nsh" \
    -DOUTFILE="$SETUP.part" "$HOFBLICK_ROOT/data/windows/hofblick.nsi" >&2
mv "$SETUP.part" "$SETUP"
echo "Windows installer: $SETUP"

$TEST || exit 0

# ---- The same sources give the same programs: no time of linking in the header (and so the same
# check sum), and the same bytes when the resources are compiled and the programs linked again.
echo "-- Reproducible programs" >&2
for program in "$EXE" "$COM"; do
    header=$("$MINGW-objdump" -p "$program")
    if ! grep -q '^Time/Date[[:space:]]*Thu Jan  1 00:00:00 1970$' <<<"$header"; then
        echo "FAILED: $(basename "$program") carries the time it was linked" >&2
        exit 1
    fi
    cp "$program" "$program.first"
done
find "$BUILD/program/app/CMakeFiles" -name '*.rc.res' -delete
rm -f "$EXE" "$COM"
cmake --build "$BUILD/program" >&2
for program in "$EXE" "$COM"; do
    if ! cmp -s "$program.first" "$program"; then
        echo "FAILED: $(basename "$program") differs when it is linked again" >&2
        exit 1
    fi
    rm -f "$program.first"
done

# ---- Tests under Wine, in a throw-away Windows folder of this run.
export WINEPREFIX=$BUILD/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
rm -rf "$WINEPREFIX"
# Wine's own services start with the first program and live on: they must not hold the pipes of
# the tests, so the prefix is made here with nothing attached.
if ! "$WINE" cmd /c exit </dev/null >/dev/null 2>&1; then
    echo "SKIPPED: the Windows tests, because Wine cannot start here ($WINE); hofblick.exe was built but not run."
    exit 0
fi
# One server for the whole run (a cold start costs seconds per program), ended at the end.
"$WINESERVER" -p </dev/null >/dev/null 2>&1 &
trap '"$WINESERVER" -k >/dev/null 2>&1 || true' EXIT

echo "-- Unit tests of the core under Wine" >&2
ctest --test-dir "$BUILD/program" --output-on-failure -j2

status=0
"$HOFBLICK_ROOT/tests/windows/program_test.sh" "$EXE" "$LINUX_BUILD/app/hofblick" "$WINE" "$XLSX" ||
    status=1
XLSX=$XLSX "$HOFBLICK_ROOT/tests/windows/window_test.sh" "$EXE" "$LINUX_BUILD/app/hofblick" "$WINE" \
    "$BUILD/window-windows.png" || status=1
"$HOFBLICK_ROOT/tests/windows/window_keys_test.sh" "$EXE" "$LINUX_BUILD/app/hofblick" "$WINE" \
    "$BUILD/fenster-windows-pfad.png" || status=1
# The viewer in both locales (Wine takes the user's locale of Windows from LC_ALL); the pictures
# from the first.
"$HOFBLICK_ROOT/tests/windows/viewer_test.sh" "$EXE" "$LINUX_BUILD/app/hofblick" "$WINE" \
    "$BUILD/ansicht-windows.png" || status=1
if hofblick_ensure_german_locale; then
    echo "-- The viewer under Wine in de_DE.UTF-8" >&2
    LC_ALL=de_DE.UTF-8 "$HOFBLICK_ROOT/tests/windows/viewer_test.sh" "$EXE" \
        "$LINUX_BUILD/app/hofblick" "$WINE" || status=1
else
    echo "SKIPPED: the viewer under Wine in de_DE.UTF-8, because the locale is missing."
fi
"$HOFBLICK_ROOT/tests/windows/installer_test.sh" "$SETUP" "$LINUX_BUILD/app/hofblick" "$WINE" ||
    status=1
exit $status
