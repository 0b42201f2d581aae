#!/usr/bin/env bash
# Converts generated ADIS files of 1, 10 and 100 MB (and 1 GB with --large) into each report kind
# through the real batch command, several runs each, and prints a Markdown table: median wall time,
# input MB/s, peak resident memory, output size, and the time of `wc -l` on the same file as a
# floor with the ratio to it.
#
#   bench/run_bench.sh [--large] [--runs N] [--sizes "1 10 100"] [--dir FOLDER]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
HOFBLICK_ROOT=$ROOT
# shellcheck source=../tools/setup.sh
source "$ROOT/tools/setup.sh"

RUNS=3
SIZES="1 10 100"
DIR=${TMPDIR:-/tmp}/hofblick-bench
while [ $# -gt 0 ]; do
    case $1 in
        --large) SIZES="$SIZES 1024" ;;
        --runs) RUNS=$2; shift ;;
        --sizes) SIZES=$2; shift ;;
        --dir) DIR=$2; shift ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift
done

hofblick_install_packages
hofblick_build "$ROOT/build" -DCMAKE_BUILD_TYPE=Release -DHOFBLICK_TESTS=OFF
cmake --build "$ROOT/build" --target make_adis >&2
HOFBLICK=$ROOT/build/app/hofblick
mkdir -p "$DIR"

# median of the numbers on standard input
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "| input | report | median wall s | input MB/s | peak RSS MB | RSS / input | output MB | wc -l s | ratio to wc -l |"
echo "|---|---|---|---|---|---|---|---|---|"
for size in $SIZES; do
    input=$DIR/bench-$size.ads
    [ -f "$input" ] || "$ROOT/build/bench/make_adis" "$size" "$input" 1
    bytes=$(stat -c %s "$input")
    mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1048576 }')
    floor=$(for _ in $(seq "$RUNS"); do
        start=$(date +%s%N); wc -l "$input" >/dev/null; echo $(( $(date +%s%N) - start ))
    done | median | awk '{ printf "%.4f", $1 / 1e9 }')
    for kind in TEXT HTML HTML-KOMPAKT EXCEL; do
        output=$DIR/bench-$size.$kind
        times=()
        peak=0
        status=0
        for _ in $(seq "$RUNS"); do
            rm -f "$output" "${output%.*}.XLS"
            set +e
            start=$(date +%s%N)
            rss=$( { /usr/bin/time -f "%M" "$HOFBLICK" /BATCH "/INFILE=$input" "/OUTFILE=$output" \
                "/OUTPUT=$kind" >"$DIR/messages.txt"; } 2>&1 | tail -n 1)
            times+=("$(awk -v ns=$(( $(date +%s%N) - start )) 'BEGIN { printf "%.4f", ns / 1e9 }')")
            status=$(wc -c <"$DIR/messages.txt")
            set -e
            [ "$rss" -gt "$peak" ] && peak=$rss
        done
        if [ "$status" -ne 0 ]; then
            echo "| $mb MB | $kind | refused: $(head -c 60 "$DIR/messages.txt") | | | | | | |"
            continue
        fi
        wall=$(printf '%s\n' "${times[@]}" | median)
        out_bytes=$(stat -c %s "$output" 2>/dev/null || stat -c %s "${output%.*}.XLS")
        awk -v mb="$mb" -v kind="$kind" -v wall="$wall" -v peak="$peak" -v bytes="$bytes" \
            -v out="$out_bytes" -v floor="$floor" 'BEGIN {
            printf "| %s MB | %s | %.2f | %.0f | %.0f | %.2f | %.0f | %.3f | %.0f |\n",
                mb, kind, wall, (bytes / 1048576) / (wall > 0 ? wall : 0.001), peak / 1024,
                (peak * 1024) / bytes, out / 1048576, floor, wall / (floor > 0 ? floor : 0.001) }'
        rm -f "$output" "${output%.*}.XLS"
    done
done
