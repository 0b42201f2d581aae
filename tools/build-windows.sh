#!/usr/bin/env bash
# Cross-builds the batch program of Hofblick for 64-bit Windows (MinGW-w64, without the window)
# and packs build-windows/hofblick-<version>-windows-x64.zip: hofblick.exe, the data files it
# reads beside itself, the help page and LIESMICH.txt.
#
#   tools/build-windows.sh          build the zip
#   tools/build-windows.sh --test   build it, then run the Windows unit tests and the program under
#                                   Wine, comparing every report with the Linux program's
#
# The Linux program to compare with is taken from HOFBLICK_LINUX_BUILD (default build-test, which
# ./test.sh builds first); its make_help_page also writes the help page of the Windows build.
# Missing Debian packages are installed first.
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
LINUX_BUILD=${HOFBLICK_LINUX_BUILD:-$HOFBLICK_ROOT/build-test}
TOOLCHAIN=$HOFBLICK_ROOT/tools/mingw-w64-x86_64.cmake
MINGW=x86_64-w64-mingw32
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
VERSION=$(sed -n 's/^project(Hofblick VERSION \([0-9.]*\).*/\1/p' "$HOFBLICK_ROOT/CMakeLists.txt")
ZIP=$BUILD/hofblick-$VERSION-windows-x64.zip

# ---- Packages.
# shellcheck disable=SC2034  # read by hofblick_install_packages
HOFBLICK_PACKAGES=(cmake ninja-build python3 pkg-config dpkg-dev g++-mingw-w64-x86-64-posix
                   libz-mingw-w64-dev binutils-mingw-w64-x86-64 googletest wine64 rapidjson-dev)
hofblick_install_packages

mkdir -p "$BUILD"
# What is built for Windows besides the program is installed here, below the toolchain's roots.
WINDOWS_LIBRARIES=$BUILD/windows-libraries
export PKG_CONFIG_LIBDIR=$WINDOWS_LIBRARIES/lib/pkgconfig:/usr/$MINGW/lib/pkgconfig
unset PKG_CONFIG_PATH

# build_for_windows NAME SOURCE [cmake options...]: builds and installs a CMake project.
build_for_windows() {
    local name=$1 source=$2
    shift 2
    cmake -S "$source" -B "$BUILD/$name-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DHOFBLICK_WINDOWS_LIBRARIES="$WINDOWS_LIBRARIES" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$WINDOWS_LIBRARIES" "$@" >&2 &&
        cmake --build "$BUILD/$name-build" >&2 &&
        cmake --install "$BUILD/$name-build" >&2
}

# ---- GoogleTest for Windows, from Debian's sources.
if $TEST && [ ! -f "$WINDOWS_LIBRARIES/lib/cmake/GTest/GTestConfig.cmake" ]; then
    echo "-- GoogleTest for Windows" >&2
    build_for_windows googletest /usr/src/googletest -DBUILD_GMOCK=OFF
fi

# ---- libxlsxwriter for Windows, from Debian's source package (with Debian's MinGW zlib). The
# source lists of this machine name no deb-src lines: a private list of the Debian mirror it uses
# is made for apt-get alone. Where that fails, the program is built without the .xlsx writer.
XLSX=ON
if [ ! -f "$WINDOWS_LIBRARIES/lib/pkgconfig/xlsxwriter.pc" ]; then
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
        build_for_windows libxlsxwriter "$source_dir/src" -DBUILD_SHARED_LIBS=OFF \
            -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF; then
        :
    else
        echo "libxlsxwriter could not be built for Windows: this build refuses /OUTPUT=XLSX." >&2
        XLSX=OFF
    fi
fi

# ---- make_help_page for this machine: the Linux build's, or one built for the purpose.
HOST_HELP=$LINUX_BUILD/app/make_help_page
if [ ! -x "$HOST_HELP" ]; then
    echo "-- make_help_page for this machine" >&2
    hofblick_build "$BUILD/host" -DCMAKE_BUILD_TYPE=Release -DHOFBLICK_GUI=OFF \
        -DHOFBLICK_TESTS=OFF -DHOFBLICK_BENCH=OFF >/dev/null
    HOST_HELP=$BUILD/host/app/make_help_page
fi

# ---- The Windows program (and with --test its unit tests).
echo "-- Hofblick for Windows" >&2
cmake -S "$HOFBLICK_ROOT" -B "$BUILD/program" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DHOFBLICK_WINDOWS_LIBRARIES="$WINDOWS_LIBRARIES" -DCMAKE_BUILD_TYPE=Release \
    -DHOFBLICK_GUI=OFF -DHOFBLICK_BENCH=OFF -DHOFBLICK_XLSX=$XLSX \
    -DHOFBLICK_TESTS="$($TEST && echo ON || echo OFF)" \
    -DHOFBLICK_HOST_MAKE_HELP_PAGE="$HOST_HELP" -DCMAKE_CROSSCOMPILING_EMULATOR="$WINE" >&2
cmake --build "$BUILD/program" >&2
EXE=$BUILD/program/app/hofblick.exe

# hofblick.exe may import only DLLs that every Windows 10 and 11 has.
ALLOWED_DLLS="KERNEL32.dll msvcrt.dll SHELL32.dll ADVAPI32.dll USER32.dll"
check_imports() {
    local dll bad=0
    for dll in $("$MINGW-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
        if [[ " $ALLOWED_DLLS " != *" $dll "* ]]; then
            echo "$(basename "$1") imports $dll, which Windows does not bring along" >&2
            bad=1
        fi
    done
    return $bad
}
check_imports "$EXE"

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
        with open(os.path.join(stage, name), "rb") as f:
            z.writestr(info, f.read())
os.replace(target + ".part", target)
EOF
echo "Windows zip: $ZIP ($(cd "$STAGE" && ls | tr '\n' ' '))"

$TEST || exit 0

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

"$HOFBLICK_ROOT/tests/windows/program_test.sh" "$EXE" "$LINUX_BUILD/app/hofblick" "$WINE" "$XLSX"
