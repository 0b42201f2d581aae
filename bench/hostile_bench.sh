#!/usr/bin/env bash
# Peak memory on hostile ADIS files (bench/make_hostile_adis.py), through the real batch command
# and the viewer's model: 2,000,000 distinct definitions (42 MB) into every report kind, 1,000,000
# sections of one value line each (39 MB) into the viewer's model and its check, and one line of
# 1 GB into the JSON form (with --large only: the file takes 1 GB of disk). Each row shows the
# peak resident set beside the bound of the input plus 64 MB plus 256 bytes per section.
#
#   bench/hostile_bench.sh [--large] [--kinds "TEXT JSON"] [--dir D] [--program PATH]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=common.sh
source "$ROOT/bench/common.sh"

KINDS="TEXT JSON HTML HTML-KOMPAKT EXCEL PRUEFBERICHT CSV XLSX"
DIR=${TMPDIR:-/tmp}/hofblick-hostile
PROGRAM=
LARGE=0
while [ $# -gt 0 ]; do
    case $1 in
        --large) LARGE=1; shift ;;
        *) bench_option "$@"; shift "$BENCH_SHIFT" ;;
    esac
done

bench_build
cmake --build "$ROOT/build" --target viewer_bench >&2
mkdir -p "$DIR"
MAKE=$ROOT/bench/make_hostile_adis.py

# row FILE SECTIONS WHAT COMMAND...: runs the command under GNU time and prints a table row.
row() {
    local file=$1 sections=$2 what=$3
    shift 3
    local start end status
    start=$(now)
    set +e
    /usr/bin/time -f "%M" -o "$DIR/time.txt" "$@" >"$DIR/messages.txt" 2>/dev/null
    status=$?
    set -e
    end=$(now)
    local peak bytes bound outcome
    peak=$(tail -n 1 "$DIR/time.txt")
    bytes=$(stat -c %s "$file")
    bound=$(( (bytes + (64 << 20) + sections * 256) / 1048576 ))
    outcome=written
    [ "$status" -ne 0 ] && outcome="refused: $(head -c 80 "$DIR/messages.txt" | tr '\r\n' '  ')"
    printf '| %s | %s | %s | %d | %d | %s |\n' "$(basename "$file")" "$what" \
        "$(seconds $((end - start)) 2)" $((peak / 1024)) "$bound" "$outcome"
}

definitions=$DIR/definitions-2m.ads
sections=$DIR/sections-1m.ads
[ -f "$definitions" ] || python3 "$MAKE" definitions 2000000 "$definitions"
[ -f "$sections" ] || python3 "$MAKE" sections 1000000 "$sections"

echo "| input | run | s | peak RSS MB | bound MB | outcome |"
echo "|---|---|---|---|---|---|"
for kind in $KINDS; do
    row "$definitions" 2000000 "$kind" \
        "$HOFBLICK" /BATCH "/INFILE=$definitions" "/OUTFILE=$DIR/out.$kind" "/OUTPUT=$kind"
    rm -f "$DIR/out.$kind"
done
row "$sections" 1000000 "viewer (model, screens, search, check)" \
    "$ROOT/build/bench/viewer_bench" "$sections" "$ROOT/build/app/"
if [ "$LARGE" -eq 1 ]; then
    line=$DIR/line-1g.ads
    [ -f "$line" ] || python3 "$MAKE" line 1024 "$line"
    row "$line" 1 JSON "$HOFBLICK" /BATCH "/INFILE=$line" "/OUTFILE=$DIR/out.json" /OUTPUT=JSON
    rm -f "$DIR/out.json"
fi
