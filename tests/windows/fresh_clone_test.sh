#!/usr/bin/env bash
# tools/build-windows.sh as the README shows it, run alone in a fresh clone: no Linux build beside
# it, nothing handed to it. It must build the zip (and with --test run the Windows tests, comparing
# with a Linux program that it builds itself), and a second run must work too, also after a run
# that left its Linux build folder broken.
#
#   tests/windows/fresh_clone_test.sh [--test]
#
# The clone is of the working tree as it is: the repository cloned, then the files that git tracks
# or would track laid over it as they are now, so that uncommitted changes are tested too. Ignored
# files (the build folders) are left out.
set -euo pipefail
HOFBLICK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
ARGS=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

clone=$work/hofblick
git clone --quiet --no-hardlinks "$HOFBLICK_ROOT" "$clone"
git -C "$clone" checkout --quiet "$(git -C "$HOFBLICK_ROOT" rev-parse HEAD)"
(cd "$HOFBLICK_ROOT" && git ls-files -z --cached --others --exclude-standard) >"$work/files"
(cd "$clone" && git ls-files -z | xargs -0 rm -f --)
(cd "$HOFBLICK_ROOT" && tar --null -T "$work/files" --ignore-failed-read -cf - 2>/dev/null) |
    tar -xf - -C "$clone"
# Nothing of this machine's builds may help: no Linux build, no variable pointing to one, and
# pkg-config as a user's shell has it.
unset HOFBLICK_LINUX_BUILD PKG_CONFIG_LIBDIR
[ ! -e "$clone/build-test" ] && [ ! -e "$clone/build-windows" ]

failures=0
check() {  # check DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then echo "ok   $what"; else
        echo "FAIL $what" >&2
        failures=$((failures + 1))
    fi
}

zip_names() {
    python3 -c 'import sys, zipfile; print(" ".join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))' \
        "$1"
}

version=$(sed -n 's/^project(Hofblick VERSION \([0-9.]*\).*/\1/p' "$clone/CMakeLists.txt")
zip=$clone/build-windows/hofblick-$version-windows-x64.zip
expected="ADED.dat Elemente.dat LIESMICH.txt hilfe.html hofblick-adis.schema.json hofblick.com hofblick.exe"

echo "-- First run: tools/build-windows.sh ${ARGS[*]}"
check "the first run succeeds" "$clone/tools/build-windows.sh" "${ARGS[@]}"
check "the zip holds the program and its files" test "$(zip_names "$zip")" = "$expected"
check "no Linux build was made outside build-windows" test ! -e "$clone/build-test"

# A broken cache in the Linux build folder (as a failed run of an earlier version left it) is
# built again from nothing.
echo "garbage" >"$clone/build-windows/host/CMakeCache.txt"
rm -f "$zip"
echo "-- Second run, with a broken Linux build folder: tools/build-windows.sh"
check "the second run succeeds" "$clone/tools/build-windows.sh"
check "the second run writes the zip" test "$(zip_names "$zip")" = "$expected"

if [ "$failures" -ne 0 ]; then
    echo "$failures checks of build-windows.sh in a fresh clone failed" >&2
    exit 1
fi
echo "tools/build-windows.sh works alone in a fresh clone."
