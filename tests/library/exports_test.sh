#!/usr/bin/env bash
# The shared library's public node HOFBLICK_1 holds its API (hofblick::v1) and nothing else, so
# that a program outside Hofblick binds only the API. The core it is built from is exported in
# the node HOFBLICK_PRIVATE_<version> of this build alone, for the program and its modules; no
# symbol is exported outside these two nodes.
#   exports_test.sh LIBRARY VERSION
set -euo pipefail
library=$1
private_node=HOFBLICK_PRIVATE_$2
symbols=$(nm -D --defined-only "$library" | awk '$2 != "A" { print $3 }')
[ -n "$symbols" ] || { echo "nothing exported"; exit 1; }
public=$(sed -n 's/@@HOFBLICK_1$//p' <<<"$symbols" | c++filt)
private=$(sed -n "s/@@${private_node//./\\.}\$//p" <<<"$symbols" | c++filt)
elsewhere=$(grep -v -e '@@HOFBLICK_1$' -e "@@${private_node//./\\.}\$" <<<"$symbols" | c++filt || true)
[ -n "$public" ] || { echo "the node HOFBLICK_1 is empty"; exit 1; }
others=$(printf '%s\n' "$public" | grep -v -e '^hofblick::v1::' -e '^typeinfo for hofblick::v1::' \
    -e '^typeinfo name for hofblick::v1::' -e '^vtable for hofblick::v1::' || true)
if [ -n "$others" ]; then
    echo "HOFBLICK_1 holds beyond the API:"
    printf '%s\n' "$others" | head -n 10
    exit 1
fi
if [ -n "$elsewhere" ]; then
    echo "exported outside HOFBLICK_1 and $private_node:"
    printf '%s\n' "$elsewhere" | head -n 10
    exit 1
fi
leaked=$(printf '%s\n' "$private" | grep -e '^hofblick::v1::' || true)
if [ -n "$leaked" ]; then
    echo "$private_node holds the API's own names:"
    printf '%s\n' "$leaked" | head -n 10
    exit 1
fi
# Here-strings, not pipes: grep -q ends at its first match, and with pipefail the writer's
# SIGPIPE would fail the test.
grep -q '^hofblick::v1::Document::Open(' <<<"$public" ||
    { echo "hofblick::Document::Open is not exported in HOFBLICK_1"; exit 1; }
grep -q '^hofblick::InstallXlsxWriter(' <<<"$private" ||
    { echo "the core (hofblick::InstallXlsxWriter) is not exported in $private_node"; exit 1; }
grep -q 'SONAME *libhofblick\.so\.1$' <<<"$(objdump -p "$library")" || { echo "soname is not libhofblick.so.1"; exit 1; }
echo "$(printf '%s\n' "$public" | wc -l) symbols in HOFBLICK_1, all of the API;" \
    "$(printf '%s\n' "$private" | wc -l) of the core in $private_node"
