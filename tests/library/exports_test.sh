#!/usr/bin/env bash
# The shared library exports its public API (hofblick::v1), lxw_tmpfile and the five zip functions
# that libxlsxwriter packs a workbook with, and no symbol of the core it holds, so that a program linking it meets no second definition of the core's names.
#   exports_test.sh LIBRARY
set -euo pipefail
library=$1
exported=$(nm -D --defined-only "$library" | awk '$2 != "A" { print $3 }' | sed 's/@.*//' | c++filt)
[ -n "$exported" ] || { echo "nothing exported"; exit 1; }
others=$(printf '%s\n' "$exported" | grep -v -e 'hofblick::v1::' -e '^lxw_tmpfile$' \
             -e '^zip\(Open\|OpenNewFileInZip4_64\|WriteInFileInZip\|CloseFileInZip\|Close\)$' || true)
if [ -n "$others" ]; then
    echo "exported beyond the API:"
    printf '%s\n' "$others" | head -n 10
    exit 1
fi
# Here-strings, not pipes: grep -q ends at its first match, and with pipefail the writer's
# SIGPIPE would fail the test.
grep -q '^hofblick::v1::Document::Open(' <<<"$exported" ||
    { echo "hofblick::Document::Open is not exported"; exit 1; }
grep -q 'SONAME *libhofblick\.so\.1$' <<<"$(objdump -p "$library")" || { echo "soname is not libhofblick.so.1"; exit 1; }
echo "$(printf '%s\n' "$exported" | wc -l) symbols exported, all of the API"
