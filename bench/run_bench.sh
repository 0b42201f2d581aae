#!/usr/bin/env bash
# Converts generated ADIS files of 1, 10 and 100 MB (and 1 GB with --large) into each report kind
# through the real batch command and prints a Markdown table of medians over several rounds.
#
# Each round times, one after the other: `iconv -f cp1252 -t utf-8` of the input into a file (a
# pass that reads every byte and writes about as many), then for every report kind the conversion
# and `cat` of its output into a file of the same size (the cost of writing that many bytes), and
# for the .xlsx workbook `xlsx_floor`, libxlsxwriter alone writing the same rows and kinds of
# cells. The ratio columns divide a conversion's median by the medians of these floors, measured
# in the same run, so that figures from a busy machine still compare.
#
# The viewer's model on the same files (bench/viewer_bench.cpp): opening, the first and the last
# rows, a search of the whole file, a filter, the check, and peak memory.
#
# With JSON among the kinds, each round also writes the ADIS file back from the JSON output
# (row ADIS; its "RSS − input" is measured against the JSON file) and checks that it equals the
# input byte for byte.
#
# A last check converts a file whose one definition has 1,000,000 fields, followed by 500 empty
# value lines: memory must stay bounded by the input for every kind, and the Excel report must be
# refused before any value is formatted.
#
# With --threads "1 2 4 all" it measures instead how the conversions scale with the threads that
# format a report: each round times iconv, then every kind once with HOFBLICK_THREADS set to each
# value in turn ("all": unset, one per core), interleaved, and it prints per kind and thread
# count the median, its ratio to iconv and the speed-up over the first value; nothing else.
#
#   bench/run_bench.sh [--large] [--runs N] [--sizes "1 10 100"] [--kinds "TEXT HTML"] [--dir D]
#                      [--program PATH]   (another build of hofblick, to compare with)
#                      [--threads "1 2 4 all"]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=common.sh
source "$ROOT/bench/common.sh"

RUNS=3
SIZES="1 10 100"
LARGE=0
KINDS="TEXT HTML HTML-KOMPAKT EXCEL PRUEFBERICHT XLSX CSV JSON"
DIR=${TMPDIR:-/tmp}/hofblick-bench
PROGRAM=
THREADS=
while [ $# -gt 0 ]; do
    case $1 in
        --large) SIZES="$SIZES 1024"; LARGE=1; shift ;;
        --sizes) SIZES=$2; shift 2 ;;
        --threads) THREADS=$2; shift 2 ;;
        *) bench_option "$@"; shift "$BENCH_SHIFT" ;;
    esac
done

bench_build
cmake --build "$ROOT/build" --target xlsx_floor >&2 || true
cmake --build "$ROOT/build" --target viewer_bench >&2
XLSX_FLOOR=$ROOT/build/bench/xlsx_floor
mkdir -p "$DIR"

# Runs a command with GNU time; sets ELAPSED (s), PEAK (KB) and STATUS.
timed() {
    local start end
    start=$(now)
    set +e
    /usr/bin/time -f "%M" -o "$DIR/time.txt" "$@" >"$DIR/messages.txt" 2>/dev/null
    STATUS=$?
    set -e
    end=$(now)
    ELAPSED=$(seconds $((end - start)) 4)
    PEAK=$(tail -n 1 "$DIR/time.txt")
}

output_of() { # kind -> the file the report lands in
    case $1 in
        EXCEL) echo "$DIR/out.XLS" ;;
        *) echo "$DIR/out.$1" ;;
    esac
}

# A conversion with HOFBLICK_THREADS set to $1 ("all": unset), timed as by `timed`.
timed_threads() {
    local threads=$1
    shift
    if [ "$threads" = all ]; then
        timed env -u HOFBLICK_THREADS "$@"
    else
        timed env HOFBLICK_THREADS="$threads" "$@"
    fi
}

if [ -n "$THREADS" ]; then
    echo "| input | report | threads | median s | × iconv | speed-up | peak RSS MB | RSS − input MB |"
    echo "|---|---|---|---|---|---|---|---|"
    first=${THREADS%% *}
    for size in $SIZES; do
        input=$DIR/bench-$size.ads
        [ -f "$input" ] || "$MAKE_ADIS" "$size" "$input" 1 >&2
        bytes=$(stat -c %s "$input")
        mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1048576 }')
        declare -A times=() peaks=() refused=()
        iconvs=()
        for _ in $(seq "$RUNS"); do
            timed iconv -f cp1252 -t utf-8 -o "$DIR/iconv.out" "$input"
            iconvs+=("$ELAPSED")
            rm -f "$DIR/iconv.out"
            for kind in $KINDS; do
                for threads in $THREADS; do
                    key="$kind/$threads"
                    output=$(output_of "$kind")
                    rm -f "$output"
                    timed_threads "$threads" "$HOFBLICK" /BATCH "/INFILE=$input" \
                        "/OUTFILE=$DIR/out.$kind" "/OUTPUT=$kind"
                    rm -f "$output"
                    if [ "$STATUS" -ne 0 ]; then
                        refused[$key]=$(head -c 70 "$DIR/messages.txt")
                        continue
                    fi
                    times[$key]+="$ELAPSED "
                    [ "${peaks[$key]:-0}" -lt "$PEAK" ] && peaks[$key]=$PEAK
                done
            done
        done
        iconv_median=$(printf '%s\n' "${iconvs[@]}" | median)
        for kind in $KINDS; do
            base=""
            [ -n "${times[$kind/$first]:-}" ] && base=$(printf '%s\n' ${times[$kind/$first]} | median)
            for threads in $THREADS; do
                key="$kind/$threads"
                if [ -n "${refused[$key]:-}" ]; then
                    echo "| $mb MB | $kind | $threads | refused: ${refused[$key]} | | | | |"
                    continue
                fi
                wall=$(printf '%s\n' ${times[$key]} | median)
                awk -v mb="$mb" -v kind="$kind" -v threads="$threads" -v wall="$wall" \
                    -v base="$base" -v iconv="$iconv_median" -v peak="${peaks[$key]}" \
                    -v bytes="$bytes" 'BEGIN {
                    up = base != "" && wall > 0 ? sprintf("%.2f", base / wall) : ""
                    printf "| %s MB | %s | %s | %.3f | %.2f | %s | %.0f | %+.0f |\n", mb, kind,
                        threads, wall, wall / (iconv > 0 ? iconv : 0.001), up, peak / 1024,
                        peak / 1024 - bytes / 1048576 }'
            done
        done
        echo "| $mb MB | (iconv) | | $iconv_median | | | | |"
        unset times peaks refused
    done
    exit 0
fi

echo "| input | report | median s | input MB/s | × iconv | × cat of output | × xlsx floor | peak RSS MB | RSS − input MB | output MB |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for size in $SIZES; do
    input=$DIR/bench-$size.ads
    [ -f "$input" ] || "$MAKE_ADIS" "$size" "$input" 1 >&2
    bytes=$(stat -c %s "$input")
    mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1048576 }')
    declare -A times=() cats=() peaks=() outs=() refused=() inputs=()
    rows=$KINDS
    [[ " $KINDS " == *" JSON "* ]] && rows="$rows ADIS"
    iconvs=()
    floors=()
    for _ in $(seq "$RUNS"); do
        timed iconv -f cp1252 -t utf-8 -o "$DIR/iconv.out" "$input"
        iconvs+=("$ELAPSED")
        rm -f "$DIR/iconv.out"
        if [[ " $KINDS " == *" XLSX "* && -x "$XLSX_FLOOR" ]]; then
            timed "$XLSX_FLOOR" "$DIR/floor.xlsx" --like "$input" "$ROOT/build/app/"
            floors+=("$ELAPSED")
            rm -f "$DIR/floor.xlsx"
        fi
        for kind in $KINDS; do
            output=$(output_of "$kind")
            rm -f "$output"
            timed "$HOFBLICK" /BATCH "/INFILE=$input" "/OUTFILE=$DIR/out.$kind" "/OUTPUT=$kind"
            if [ "$STATUS" -ne 0 ]; then
                refused[$kind]=$(head -c 70 "$DIR/messages.txt")
                continue
            fi
            times[$kind]+="$ELAPSED "
            [ "${peaks[$kind]:-0}" -lt "$PEAK" ] && peaks[$kind]=$PEAK
            outs[$kind]=$(stat -c %s "$output")
            inputs[$kind]=$bytes
            start=$(now); cat "$output" >"$DIR/cat.out"; end=$(now)
            cats[$kind]+="$(seconds $((end - start)) 4) "
            rm -f "$DIR/cat.out"
            if [ "$kind" = JSON ]; then
                timed "$HOFBLICK" /BATCH "/INFILE=$output" "/OUTFILE=$DIR/out.ADIS" /OUTPUT=ADIS
                if [ "$STATUS" -ne 0 ] || ! cmp -s "$DIR/out.ADIS" "$input"; then
                    refused[ADIS]="not the input: $(head -c 60 "$DIR/messages.txt")"
                else
                    times[ADIS]+="$ELAPSED "
                    [ "${peaks[ADIS]:-0}" -lt "$PEAK" ] && peaks[ADIS]=$PEAK
                    outs[ADIS]=$(stat -c %s "$DIR/out.ADIS")
                    inputs[ADIS]=${outs[JSON]}
                    start=$(now); cat "$DIR/out.ADIS" >"$DIR/cat.out"; end=$(now)
                    cats[ADIS]+="$(seconds $((end - start)) 4) "
                fi
                rm -f "$DIR/cat.out" "$DIR/out.ADIS"
            fi
            rm -f "$output"
        done
    done
    iconv_median=$(printf '%s\n' "${iconvs[@]}" | median)
    floor_median=0
    [ "${#floors[@]}" -gt 0 ] && floor_median=$(printf '%s\n' "${floors[@]}" | median)
    for kind in $rows; do
        if [ -n "${refused[$kind]:-}" ]; then
            echo "| $mb MB | $kind | refused: ${refused[$kind]} | | | | | | | |"
            continue
        fi
        wall=$(printf '%s\n' ${times[$kind]} | median)
        cat_median=$(printf '%s\n' ${cats[$kind]} | median)
        floor=""
        [ "$kind" = XLSX ] && floor=$floor_median
        awk -v mb="$mb" -v kind="$kind" -v wall="$wall" -v peak="${peaks[$kind]}" \
            -v bytes="${inputs[$kind]}" -v out="${outs[$kind]}" -v iconv="$iconv_median" \
            -v cat="$cat_median" -v floor="$floor" 'BEGIN {
            ratio = floor > 0 ? sprintf("%.2f", wall / floor) : ""
            printf "| %s MB | %s | %.3f | %.0f | %.2f | %.2f | %s | %.0f | %+.0f | %.0f |\n",
                mb, kind, wall, (bytes / 1048576) / (wall > 0 ? wall : 0.001),
                wall / (iconv > 0 ? iconv : 0.001), wall / (cat > 0 ? cat : 0.001), ratio,
                peak / 1024, peak / 1024 - bytes / 1048576, out / 1048576 }'
    done
    echo "| $mb MB | (iconv) | $iconv_median | | | | | | | |"
    [ "$floor_median" != 0 ] && echo "| $mb MB | (xlsx floor) | $floor_median | | | | | | | |"
    unset times cats peaks outs refused inputs
    true
done

# The wide file: one definition of 1,000,000 fields (11 MB) and 500 value lines without values.
wide=$DIR/wide.ads
if [ ! -f "$wide" ]; then
    python3 - "$wide" <<'EOF'
import sys
items = "".join("00%06d010" % (j % 999999 + 1) for j in range(1000000))
with open(sys.argv[1], "w", newline="") as f:
    f.write("DN000001" + items + "\r\n" + "VN000001\r\n" * 500)
EOF
fi
wide_mb=$(awk -v b="$(stat -c %s "$wide")" 'BEGIN { printf "%.1f", b / 1048576 }')
echo
echo "1,000,000 fields and 500 empty value lines ($wide_mb MB):"
echo
echo "| report | s | peak RSS MB | RSS − input MB | outcome |"
echo "|---|---|---|---|---|"
# The reports go to /dev/null (a device is written into, never replaced): memory is what this
# checks. The HTML reports of this file are 5.5 and 29.5 GB, the CSV table 30 GB: only with
# --large.
wide_kinds="EXCEL XLSX TEXT PRUEFBERICHT"
[ "$LARGE" -eq 1 ] && wide_kinds="$wide_kinds HTML-KOMPAKT HTML CSV"
for kind in $wide_kinds; do
    target=/dev/null
    [ "$kind" = EXCEL ] && target=$DIR/out.EXCEL  # saved as .XLS, which /dev/null cannot take
    timed "$HOFBLICK" /BATCH "/INFILE=$wide" "/OUTFILE=$target" "/OUTPUT=$kind"
    if [ "$STATUS" -eq 0 ]; then
        outcome="written"
    else
        outcome="refused: $(head -c 60 "$DIR/messages.txt")"
    fi
    rm -f "$DIR/out.XLS"
    awk -v kind="$kind" -v s="$ELAPSED" -v peak="$PEAK" -v mb="$wide_mb" -v outcome="$outcome" \
        'BEGIN { printf "| %s | %.2f | %.0f | %+.0f | %s |\n", kind, s, peak / 1024, peak / 1024 - mb, outcome }'
done

echo
echo "The viewer's model (bench/viewer_bench, no display):"
echo
echo "| input | operation | s | |"
echo "|---|---|---|---|"
for size in $SIZES; do
    "$ROOT/build/bench/viewer_bench" "$DIR/bench-$size.ads" "$ROOT/build/app/"
done
"$ROOT/build/bench/viewer_bench" "$wide" "$ROOT/build/app/"

# One line of 64 MB (1 GB with --large) that is no ADIS line: the check report cuts it to what a
# finding shows before converting it, so that its memory stays within the input and 64 MB.
line_mb=64
[ "$LARGE" -eq 1 ] && line_mb=1024
line=$DIR/line-$line_mb.ads
[ -f "$line" ] || head -c $((line_mb * 1048576)) /dev/zero | tr '\0' 'x' >"$line"
echo
echo "One line of $line_mb MB, check report:"
echo
echo "| report | s | peak RSS MB | RSS − input MB |"
echo "|---|---|---|---|"
timed "$HOFBLICK" /BATCH "/INFILE=$line" /OUTFILE=/dev/null /OUTPUT=PRUEFBERICHT
awk -v s="$ELAPSED" -v peak="$PEAK" -v mb="$line_mb" \
    'BEGIN { printf "| PRUEFBERICHT | %.2f | %.0f | %+.0f |\n", s, peak / 1024, peak / 1024 - mb }'

# 3,999 sections of one value line each: a workbook of 4,000 small sheets (the contents sheet
# and one per section), the most it may have, must stay within the input and 256 MB.
sheets=$DIR/sheets-4000.ads
if [ ! -f "$sheets" ]; then
    python3 - "$sheets" <<'PY'
import sys
with open(sys.argv[1], "w", newline="") as f:
    for i in range(3999):
        f.write("DN%06d00900032080\r\n" % (800001 + i))
        f.write("VN%06d20240312\r\n" % (800001 + i))
PY
fi
sheets_mb=$(awk -v b="$(stat -c %s "$sheets")" 'BEGIN { printf "%.1f", b / 1048576 }')
echo
echo "3,999 sections of one value line ($sheets_mb MB), workbook of 4,000 sheets:"
echo
echo "| report | s | peak RSS MB | RSS − input MB | outcome |"
echo "|---|---|---|---|---|"
timed "$HOFBLICK" /BATCH "/INFILE=$sheets" "/OUTFILE=$DIR/sheets.xlsx" /OUTPUT=XLSX
outcome="written"
[ "$STATUS" -eq 0 ] || outcome="refused: $(head -c 60 "$DIR/messages.txt")"
awk -v s="$ELAPSED" -v peak="$PEAK" -v mb="$sheets_mb" -v outcome="$outcome" \
    'BEGIN { printf "| XLSX | %.2f | %.0f | %+.0f | %s |\n", s, peak / 1024, peak / 1024 - mb, outcome }'
rm -f "$DIR/sheets.xlsx"
