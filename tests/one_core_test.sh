#!/usr/bin/env bash
# The modules beside the program (the window, the .xlsx writer) hold no copy of the core: none of
# them defines a symbol that the core's libraries define, and what they use of the core the
# program itself exports. So a window process maps the core once, and state such as the installed
# report writers or the guard of a mapped input exists once.
#
#   one_core_test.sh PROGRAM CORE_LIBRARIES... -- MODULES...
set -euo pipefail
program=$1
shift
libraries=()
while [ "$1" != "--" ]; do libraries+=("$1"); shift; done
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Strong global definitions (text, data, read-only data, bss); weak and unique symbols of inline
# functions and templates are merged by the dynamic linker anyway.
strong() { awk '$2 ~ /^[TDRB]$/ { print $3 }' | sort -u; }

nm --defined-only -g "${libraries[@]}" 2>/dev/null | strong >"$work/core"
nm -D --defined-only "$program" | strong >"$work/exported"
[ -s "$work/core" ] || { echo "no symbols in the core libraries"; exit 1; }

status=0
for module in "$@"; do
    name=$(basename "$module")
    nm -D --defined-only "$module" | strong >"$work/defined"
    copies=$(comm -12 "$work/core" "$work/defined" | wc -l)
    if [ "$copies" -ne 0 ]; then
        echo "$name defines $copies symbols of the core, for example:"
        comm -12 "$work/core" "$work/defined" | head -n 5 | c++filt
        status=1
    fi
    nm -D --undefined-only "$module" | awk '{ print $2 }' | sort -u >"$work/used"
    comm -12 "$work/core" "$work/used" >"$work/used-core"
    if [ ! -s "$work/used-core" ]; then
        echo "$name uses nothing of the core"
        status=1
    fi
    missing=$(comm -23 "$work/used-core" "$work/exported" | wc -l)
    if [ "$missing" -ne 0 ]; then
        echo "$name uses $missing core symbols that the program does not export, for example:"
        comm -23 "$work/used-core" "$work/exported" | head -n 5 | c++filt
        status=1
    fi
    echo "$name: $(wc -l <"$work/used-core") core symbols used from the program, none of its own"
done
exit $status
