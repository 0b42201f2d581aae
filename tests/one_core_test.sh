#!/usr/bin/env bash
# The program, its modules (the window, the .xlsx writer) and the Python module bind the core
# from libhofblick.so.1 and hold no copy of it: each needs libhofblick.so.1, defines none of the
# core's symbols that the library exports, and every name of namespace hofblick that it uses
# carries a version node of the library, so the loader takes it from there and from nowhere else.
# A name with state in the core (the slot of the installed .xlsx writer) is defined once across
# all the files. So a process maps the core once, and an install holds it once.
#
#   one_core_test.sh LIBRARY FILES...
set -euo pipefail
library=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Strong global definitions (text, data, read-only data, bss) of the dynamic table and, where the
# file is not stripped, of the whole symbol table; weak and unique symbols of inline functions
# and templates are merged by the dynamic linker anyway.
strong() { awk '$2 ~ /^[TDRB]$/ { sub(/@.*/, "", $3); print $3 }' | sort -u; }
defined_strong() { { nm -D --defined-only "$1"; nm -g --defined-only "$1" 2>/dev/null || true; } | strong; }

nm -D --defined-only "$library" | awk '$3 ~ /@@HOFBLICK_PRIVATE_/' | strong >"$work/core"
[ -s "$work/core" ] || { echo "$library exports no core in a node HOFBLICK_PRIVATE_*"; exit 1; }
slot=$(c++filt <"$work/core" | grep -n '^hofblick::InstallXlsxWriter(' | cut -d: -f1 || true)
[ -n "$slot" ] || { echo "$library does not define hofblick::InstallXlsxWriter"; exit 1; }
slot=$(sed -n "${slot}p" "$work/core")

status=0
holders=()
for file in "$library" "$@"; do
    defined_strong "$file" >"$work/defined"
    grep -qxF "$slot" "$work/defined" && holders+=("$(basename "$file")")
done
if [ "${#holders[@]}" -ne 1 ]; then
    echo "hofblick::InstallXlsxWriter is defined in ${#holders[@]} files: ${holders[*]}"
    status=1
fi

for file in "$@"; do
    name=$(basename "$file")
    if ! objdump -p "$file" | grep -qE '^ +NEEDED +libhofblick\.so\.1$'; then
        echo "$name does not need libhofblick.so.1"
        status=1
    fi
    defined_strong "$file" >"$work/defined"
    copies=$(comm -12 "$work/core" "$work/defined" | wc -l)
    if [ "$copies" -ne 0 ]; then
        echo "$name defines $copies symbols of the core, for example:"
        comm -12 "$work/core" "$work/defined" | head -n 5 | c++filt
        status=1
    fi
    nm -D --undefined-only "$file" | awk '{ print $2 }' | sort -u >"$work/used"
    # Names of namespace hofblick (functions, objects, their vtables and type information).
    grep -E '^_Z(T[VIS])?N8hofblick' "$work/used" >"$work/used-hofblick" || true
    if [ ! -s "$work/used-hofblick" ]; then
        echo "$name uses nothing of libhofblick"
        status=1
    fi
    unbound=$(grep -cvE '@HOFBLICK_(1|PRIVATE_[0-9.]+)$' "$work/used-hofblick" || true)
    if [ "$unbound" -ne 0 ]; then
        echo "$name uses $unbound names of hofblick without a version node of libhofblick:"
        grep -vE '@HOFBLICK_(1|PRIVATE_[0-9.]+)$' "$work/used-hofblick" | head -n 5 | c++filt
        status=1
    fi
    echo "$name: $(wc -l <"$work/used-hofblick") names bound from libhofblick.so.1" \
        "($(grep -c '@HOFBLICK_PRIVATE_' "$work/used-hofblick" || true) of the core), none of its own"
done
exit $status
