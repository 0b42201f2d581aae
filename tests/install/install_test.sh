#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and builds its Debian packages, and checks what a
# user gets: a batch conversion through P/bin/hofblick, a valid desktop entry, the MIME type of
# ADIS files, the icons, the packages' contents, control fields, copyright files and changelogs,
# descriptions that name every report kind, and packages without maintainer scripts that leave
# nothing behind when removed (installed into a dpkg database of their own); and that the example
# program builds against the installed library packages with pkg-config alone. Needs no root.
# Usage: tests/install/install_test.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:?usage: install_test.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix with blank"
failures=0

pass() { echo "ok   $*"; }
fail() {
    echo "FAIL $*" >&2
    failures=$((failures + 1))
}
# check DESCRIPTION COMMAND...: runs the command, passes when it succeeds.
check() {
    local what=$1
    shift
    if "$@" >"$work/check.out" 2>&1; then pass "$what"; else
        fail "$what"
        sed 's/^/     /' "$work/check.out" >&2
    fi
}

cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# The program folder: program, window library, data files and help page together.
program_dir="$prefix/lib/hofblick"
for file in hofblick libhofblick_window.so libhofblick_xlsx.so Elemente.dat ADED.dat hilfe.html \
    hofblick-adis.schema.json; do
    check "program folder holds $file" test -f "$program_dir/$file"
done
check "bin/hofblick links to the program" \
    test "$(readlink "$prefix/bin/hofblick")" = ../lib/hofblick/hofblick

# A batch run through the link, from another folder, without a display; and through a second link
# elsewhere: the program folder is found through the real executable.
mkdir -p "$work/elsewhere"
ln -s "$prefix/bin/hofblick" "$work/elsewhere/hb"
for program in "$prefix/bin/hofblick" "$work/elsewhere/hb"; do
    rm -f "$work/bericht.txt"
    (cd "$work/elsewhere" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" \
        /BATCH "/INFILE=$root/data/examples/milchleistung.ads" "/OUTFILE=$work/bericht.txt" \
        /OUTPUT=TEXT >"$work/batch.out" 2>&1) && status=0 || status=$?
    check "batch run through $(basename "$program") ends with 0" test "$status" = 0
    check "batch run through $(basename "$program") prints nothing" test ! -s "$work/batch.out"
    check "batch run through $(basename "$program") writes the report" \
        grep -q "^Daten der ADIS - Datei" "$work/bericht.txt"
done

# The desktop entry.
desktop="$prefix/share/applications/hofblick.desktop"
check "desktop-file-validate accepts the desktop entry" desktop-file-validate "$desktop"
check "the desktop entry starts hofblick with the file" grep -qx 'Exec=hofblick %f' "$desktop"
check "the desktop entry names the ADIS type" grep -qx 'MimeType=application/x-adis;' "$desktop"
check "the desktop entry has the action Ansehen" grep -qx 'Actions=ansehen;' "$desktop"
check "the action opens the viewer" \
    sh -c "sed -n '/^\[Desktop Action ansehen\]/,\$p' '$desktop' | grep -qx 'Exec=hofblick /ANSICHT %f'"
check "the action is named Ansehen mit Hofblick" \
    sh -c "sed -n '/^\[Desktop Action ansehen\]/,\$p' '$desktop' | grep -qx 'Name=Ansehen mit Hofblick'"
viewer="$prefix/share/applications/hofblick_ansicht.desktop"
check "desktop-file-validate accepts the viewer's entry" desktop-file-validate "$viewer"
check "the viewer's entry opens ADIS files" grep -qx 'MimeType=application/x-adis;' "$viewer"
check "the viewer's entry is named Ansehen mit Hofblick" grep -qx 'Name=Ansehen mit Hofblick' "$viewer"
check "the viewer's entry starts the viewer" grep -qx 'Exec=hofblick /ANSICHT %f' "$viewer"
check "the viewer's entry stays out of the menu" grep -qx 'NoDisplay=true' "$viewer"

# The MIME type, seen by xdg-mime with the prefix as the user's data folder.
export XDG_DATA_HOME="$prefix/share"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
update-mime-database "$prefix/share/mime"
cp "$root/data/examples/bestand.ads" "$work/ohne_endung"
printf 'VS990001Kopf\r\n' >"$work/wertzeile.txt"
for file in "$root/data/examples/bestand.ads" "$root/data/examples/besamung.vit" \
    "$work/ohne_endung" "$work/wertzeile.txt"; do
    check "xdg-mime: $(basename "$file") is an ADIS file" \
        test "$(xdg-mime query filetype "$file")" = application/x-adis
done
printf 'DN880001Kein Kopf\r\n' >"$work/andere.txt"
check "xdg-mime: a text without the header line is no ADIS file" \
    test "$(xdg-mime query filetype "$work/andere.txt")" != application/x-adis
# Double-click still opens the conversion window; the viewer is the second program of the type.
update-desktop-database "$prefix/share/applications"
# Without a chosen default the desktop takes the cache's first program of the type. (xdg-mime
# query default splits a data folder at blanks, as the prefix has, so the cache is read here.)
check "the conversion window stays the first program of ADIS files, the viewer second" \
    grep -qx 'application/x-adis=hofblick.desktop;hofblick_ansicht.desktop;' \
    "$prefix/share/applications/mimeinfo.cache"
unset XDG_DATA_HOME

# The icon: scalable and two sizes.
icons="$prefix/share/icons/hicolor"
check "scalable icon" grep -q "<svg" "$icons/scalable/apps/hofblick.svg"
for size in 48 256; do
    check "${size} px icon" \
        sh -c "file '$icons/${size}x${size}/apps/hofblick.png' | grep -q 'PNG image data, $size x $size'"
done

# The Debian packages.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack builds the packages"; }
deb="$work/packages/hofblick_${version}_amd64.deb"
gui="$work/packages/hofblick-gui_${version}_amd64.deb"
check "hofblick_${version}_amd64.deb is built" test -f "$deb"
check "hofblick-gui_${version}_amd64.deb is built" test -f "$gui"
lib="$work/packages/libhofblick1_${version}_amd64.deb"
dev="$work/packages/libhofblick-dev_${version}_amd64.deb"
check "libhofblick1_${version}_amd64.deb is built" test -f "$lib"
check "libhofblick-dev_${version}_amd64.deb is built" test -f "$dev"
python_deb="$work/packages/python3-hofblick_${version}_amd64.deb"
check "python3-hofblick_${version}_amd64.deb is built" test -f "$python_deb"
dpkg-deb -c "$deb" | awk '{line = $6; for (i = 7; i <= NF; i++) line = line " " $i; print line}' >"$work/deb.list"
dpkg-deb -c "$gui" | awk '{line = $6; for (i = 7; i <= NF; i++) line = line " " $i; print line}' >"$work/gui.list"
for entry in "./usr/bin/hofblick -> ../lib/hofblick/hofblick" ./usr/lib/hofblick/hofblick \
    ./usr/lib/hofblick/hilfe.html; do
    check "hofblick holds $entry" grep -qxF "$entry" "$work/deb.list"
done
for entry in ./usr/lib/hofblick/libhofblick_window.so ./usr/share/applications/hofblick.desktop \
    ./usr/share/applications/hofblick_ansicht.desktop \
    ./usr/share/mime/packages/hofblick.xml ./usr/share/icons/hicolor/scalable/apps/hofblick.svg \
    ./usr/share/icons/hicolor/48x48/apps/hofblick.png \
    ./usr/share/icons/hicolor/256x256/apps/hofblick.png; do
    check "hofblick-gui holds $entry" grep -qxF "$entry" "$work/gui.list"
done
dpkg-deb -c "$lib" | awk '{line = $6; for (i = 7; i <= NF; i++) line = line " " $i; print line}' >"$work/lib.list"
dpkg-deb -c "$dev" | awk '{line = $6; for (i = 7; i <= NF; i++) line = line " " $i; print line}' >"$work/dev.list"
# The core and what it reads and loads: the data files and the .xlsx writer module.
for entry in ./usr/lib/libhofblick.so.1.0 "./usr/lib/libhofblick.so.1 -> libhofblick.so.1.0" \
    ./usr/lib/hofblick/Elemente.dat ./usr/lib/hofblick/ADED.dat \
    ./usr/lib/hofblick/hofblick-adis.schema.json ./usr/lib/hofblick/libhofblick_xlsx.so; do
    check "libhofblick1 holds $entry" grep -qxF "$entry" "$work/lib.list"
done
for entry in ./usr/include/hofblick/hofblick.h ./usr/include/hofblick/version.h \
    ./usr/lib/pkgconfig/hofblick.pc ./usr/lib/cmake/Hofblick/HofblickConfig.cmake \
    ./usr/lib/cmake/Hofblick/HofblickConfigVersion.cmake ./usr/lib/cmake/Hofblick/HofblickTargets.cmake \
    "./usr/lib/libhofblick.so -> libhofblick.so.1"; do
    check "libhofblick-dev holds $entry" grep -qxF "$entry" "$work/dev.list"
done
dpkg-deb -c "$python_deb" | awk '{line = $6; for (i = 7; i <= NF; i++) line = line " " $i; print line}' >"$work/python.list"
for entry in ./usr/lib/python3/dist-packages/hofblick/__init__.py \
    "./usr/lib/python3/dist-packages/hofblick/$(basename "$build"/python/hofblick/_hofblick*.so)"; do
    check "python3-hofblick holds $entry" grep -qxF "$entry" "$work/python.list"
done
check "the core is in no other package" \
    sh -c "! grep -hE '(libhofblick\\.so|Elemente\\.dat|libhofblick_xlsx)' '$work/deb.list' '$work/gui.list' '$work/python.list'"
check "control: python3-hofblick depends on libhofblick1 and pandas" \
    sh -c "dpkg-deb -f '$python_deb' Depends | grep -F 'libhofblick1 (= $version)' | grep -qF python3-pandas"
check "libhofblick-dev installs only hofblick/ below include" \
    sh -c "! grep '^./usr/include/.' '$work/dev.list' | grep -v '^./usr/include/hofblick/'"
check "control: hofblick depends on libhofblick1 of exactly its version (the core)" \
    sh -c "dpkg-deb -f '$deb' Depends | tr ',' '\\n' | sed 's/^ *//' | grep -qx 'libhofblick1 (= $version)'"
check "control: libhofblick1 depends on no package of Hofblick" \
    sh -c "! dpkg-deb -f '$lib' Depends | tr ',' '\\n' | grep -q '^ *hofblick'"
check "control: libhofblick-dev depends on libhofblick1 of its version" \
    sh -c "dpkg-deb -f '$dev' Depends | grep -qF 'libhofblick1 (= $version)'"
check "libhofblick1 tells ldconfig through a trigger" \
    sh -c "dpkg-deb -I '$lib' triggers | grep -qx 'activate-noawait ldconfig'"
check "the window library is only in hofblick-gui" \
    sh -c "! grep -q libhofblick_window '$work/deb.list'"
check "control: hofblick" test "$(dpkg-deb -f "$deb" Package)" = hofblick
check "control: version" test "$(dpkg-deb -f "$deb" Version)" = "$version"
check "control: amd64" test "$(dpkg-deb -f "$deb" Architecture)" = amd64
check "control: hofblick depends on the C++ library" \
    sh -c "dpkg-deb -f '$deb' Depends | grep -q 'libstdc++6'"
check "control: hofblick needs no Qt" sh -c "! dpkg-deb -f '$deb' Depends | grep -qi qt"
check "control: hofblick-gui depends on hofblick of its version" \
    sh -c "dpkg-deb -f '$gui' Depends | grep -qF 'hofblick (= $version)'"
check "control: hofblick-gui depends on Qt Widgets" \
    sh -c "dpkg-deb -f '$gui' Depends | grep -q 'libqt6widgets6'"
check "control: hofblick-gui recommends Qt's translations (German file chooser)" \
    sh -c "dpkg-deb -f '$gui' Recommends | tr ',' '\\n' | sed 's/^ *//' | grep -qx 'qt6-translations-l10n'"

# The manual page hofblick(1): in the package hofblick, compressed, German, and read by man and
# groff without a warning.
man_page=./usr/share/man/man1/hofblick.1.gz
check "hofblick holds $man_page" grep -qxF "$man_page" "$work/deb.list"
check "the manual page is not in hofblick-gui" sh -c "! grep -qF man1 '$work/gui.list'"
check "the installed manual page is gzip-compressed" gzip -t "$prefix/share/man/man1/hofblick.1.gz"
gzip -dc "$prefix/share/man/man1/hofblick.1.gz" >"$work/hofblick.1"
check "groff reads the manual page without a warning" \
    sh -c "LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z '$work/hofblick.1' 2>&1 | (! grep .)"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/hofblick.1.gz" 2>"$work/man.err" |
    col -b >"$work/man.txt" || true
check "man -l shows the manual page without a warning" test ! -s "$work/man.err"
for heading in BEZEICHNUNG ÜBERSICHT SCHALTER ARTEN RÜCKGABEWERT DATEIEN BEISPIELE; do
    check "the manual page has the section $heading" grep -qx "$heading" "$work/man.txt"
done
for switch in /BATCH /INFILE= /OUTFILE= /OUTPUT= /ADED= /ZEICHENSATZ= /ANSICHT; do
    check "the manual page explains $switch" grep -qF -- "$switch" "$work/man.txt"
done
mapfile -t switch_kinds < <(sed -n 's/^ *\.outputSwitch = "\/OUTPUT=\([^"]*\)".*/\1/p' \
    "$root/report/report_kinds.h")
check "the table of report kinds has its switches" test "${#switch_kinds[@]}" -ge 9
for kind in "${switch_kinds[@]}"; do
    check "the manual page names the kind $kind" grep -qE "^ +$kind( |\$)" "$work/man.txt"
done

# Each package's copyright file and changelog, the changelog of this version.
for package in hofblick hofblick-gui libhofblick1 libhofblick-dev python3-hofblick; do
    case $package in
        hofblick) list=$work/deb.list ;;
        hofblick-gui) list=$work/gui.list ;;
        libhofblick1) list=$work/lib.list ;;
        libhofblick-dev) list=$work/dev.list ;;
        python3-hofblick) list=$work/python.list ;;
    esac
    for file in copyright changelog.gz; do
        check "$package holds /usr/share/doc/$package/$file" \
            grep -qxF "./usr/share/doc/$package/$file" "$list"
    done
done
check "the changelog begins with this version" \
    sh -c "gzip -dc '$prefix/share/doc/hofblick/changelog.gz' | head -n 1 | grep -qF 'hofblick ($version)'"
check "the copyright file is machine-readable" \
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$prefix/share/doc/hofblick/copyright"

# The packages' descriptions and the menu entry name every report kind of the table of kinds.
mapfile -t kinds < <(sed -n 's/^ *\.windowLabel = "\([^"]*\)".*/\1/p' "$root/report/report_kinds.h")
check "the table of report kinds has its kinds" test "${#kinds[@]}" -ge 7
comment=$(sed -n 's/^Comment=//p' "$desktop")
for kind in "${kinds[@]}"; do
    check "hofblick's description names \"$kind\"" \
        sh -c 'dpkg-deb -f "$1" Description | grep -qF -- "$2"' - "$deb" "$kind"
    check "hofblick-gui's description names \"$kind\"" \
        sh -c 'dpkg-deb -f "$1" Description | grep -qF -- "$2"' - "$gui" "$kind"
    check "the menu entry's comment names \"$kind\"" \
        sh -c 'printf "%s" "$1" | grep -qF -- "$2"' - "$comment" "$kind"
done

# No maintainer scripts: nothing for ldconfig to do (the modules are loaded by their path), and a
# package without a postrm leaves nothing behind when it is removed (no "rc" state).
for package in "$deb" "$gui" "$dev" "$python_deb"; do
    check "$(basename "$package") has no maintainer scripts" \
        sh -c "! dpkg-deb -I '$package' | grep -qE '^ +[0-9]+ bytes, +[0-9]+ lines +[*]? *(preinst|postinst|prerm|postrm|triggers)'"
done
check "$(basename "$lib") has no maintainer scripts, only the trigger" \
    sh -c "! dpkg-deb -I '$lib' | grep -qE '^ +[0-9]+ bytes, +[0-9]+ lines +[*]? *(preinst|postinst|prerm|postrm)'"
# Installed into a database of its own and removed again, a package is gone, not "rc".
dpkg_root=$work/dpkg
mkdir -p "$dpkg_root/admin/updates" "$dpkg_root/admin/info" "$dpkg_root/root"
touch "$dpkg_root/admin/status" "$dpkg_root/admin/available"
scratch_dpkg() {
    dpkg --admindir="$dpkg_root/admin" --instdir="$dpkg_root/root" --force-depends \
        --force-not-root --force-bad-path --log=/dev/null "$@" >>"$work/dpkg.log" 2>&1
}
status_of() {
    dpkg-query --admindir="$dpkg_root/admin" -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null || true
}
check "the packages install into a fresh database" scratch_dpkg -i "$deb" "$gui" "$lib" "$dev" \
    "$python_deb"
check "installed: hofblick is ii" test "$(status_of hofblick)" = "ii "
check "installed: libhofblick-dev is ii" test "$(status_of libhofblick-dev)" = "ii "

# One core per install: every installed ELF file but the library (the program, the window and
# .xlsx modules, the Python module) binds the core from libhofblick.so.1 and holds none of it.
mapfile -t installed_elf < <(find "$dpkg_root/root" -type f -exec sh -c \
    'for f; do [ "$(head -c 4 "$f" | od -An -c | tr -d " ")" = 177ELF ] && echo "$f"; done' - {} + |
    grep -v '/libhofblick\.so\.' | sort)
check "installed: the program, its modules and the Python module bind the one core of libhofblick" \
    "$root/tests/one_core_test.sh" "$dpkg_root/root/usr/lib/libhofblick.so.1" "${installed_elf[@]}"
for user in /usr/lib/hofblick/hofblick /usr/lib/hofblick/libhofblick_xlsx.so /_hofblick; do
    check "installed: $user is among the files checked" \
        grep -q -- "$user" <<<"$(printf '%s\n' "${installed_elf[@]}")"
done

# A program of one's own against the installed library: the example, built with pkg-config alone,
# and the same with CMake's find_package; both run with the installed data files.
usr=$dpkg_root/root/usr
export PKG_CONFIG_PATH=$usr/lib/pkgconfig
check "pkg-config knows hofblick of this version" test "$(pkg-config --modversion hofblick)" = "$version"
# shellcheck disable=SC2046
check "the example builds with c++ \$(pkg-config --cflags --libs hofblick)" \
    c++ -o "$work/count_value_lines" "$root/examples/count_value_lines.cpp" \
    $(pkg-config --cflags --libs hofblick)
check "the example counts the value lines per entity" \
    sh -c 'LD_LIBRARY_PATH="$1/lib" "$2" "$3" | diff -u "$4" -' - "$usr" "$work/count_value_lines" \
    "$root/data/examples/milchleistung.ads" "$root/tests/library/count_value_lines.expected"
unset PKG_CONFIG_PATH
mkdir -p "$work/cmake-example"
printf '%s\n' "cmake_minimum_required(VERSION 3.24)" "project(count_value_lines CXX)" \
    "find_package(Hofblick 1 REQUIRED)" \
    "add_executable(count_value_lines \"$root/examples/count_value_lines.cpp\")" \
    "target_link_libraries(count_value_lines PRIVATE Hofblick::hofblick)" \
    >"$work/cmake-example/CMakeLists.txt"
check "the example builds with find_package(Hofblick)" sh -c \
    'cmake -S "$1" -B "$1/build" -DCMAKE_PREFIX_PATH="$2" && cmake --build "$1/build"' - \
    "$work/cmake-example" "$usr"
check "the example built with CMake counts the value lines" \
    sh -c '"$1" "$2" | diff -u "$3" -' - "$work/cmake-example/build/count_value_lines" \
    "$root/data/examples/milchleistung.ads" "$root/tests/library/count_value_lines.expected"

# The installed Python module reads the example into typed tables with the installed data files.
check "the installed Python module reads typed tables" \
    env PYTHONPATH="$usr/lib/python3/dist-packages" LD_LIBRARY_PATH="$usr/lib" /usr/bin/python3 -c "
import hofblick
frame = hofblick.read_frames('$root/data/examples/milchleistung.ads')[3]
print(frame.head())
assert str(frame['900032 Prüfdatum'].dtype) == 'datetime64[ns]'
assert hofblick.__file__.startswith('$usr/')
"

check "the packages are removed" scratch_dpkg -r python3-hofblick libhofblick-dev libhofblick1 \
    hofblick-gui hofblick
check "removed: hofblick leaves no rc state" test -z "$(status_of hofblick)"
check "removed: hofblick-gui leaves no rc state" test -z "$(status_of hofblick-gui)"
check "removed: libhofblick1 leaves no rc state" test -z "$(status_of libhofblick1)"
check "removed: no file is left" test -z "$(find "$dpkg_root/root" -type f)"

if [ "$failures" -ne 0 ]; then
    echo "$failures install checks failed" >&2
    exit 1
fi
echo "All install checks passed."
