#!/usr/bin/env bash
# Converts many files at once against converting them one by one: 1,000 small ADIS files, and a
# folder of about 100 MB in all, each into the report kinds given, through the real batch command.
#
# Each round times, for every set and kind:
#   one by one    a program run per file, one after the other (what a calling script did so far),
#                 started by xargs so that no shell runs between them
#   N at once     a program run per file, as many at a time as the machine has cores (xargs -P)
#   one run       one program run over the folder (/INFILE=<folder>), which converts on all cores
# and checks that the one run's reports equal those of the single runs byte for byte (a workbook
# is not compared: it records when it was written). Medians over the rounds, as a Markdown table.
#
#   bench/many_files_bench.sh [--runs N] [--kinds "TEXT HTML-KOMPAKT"] [--small N] [--total MB]
#                             [--dir D] [--program PATH]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=common.sh
source "$ROOT/bench/common.sh"

RUNS=3
KINDS="TEXT HTML-KOMPAKT PRUEFBERICHT CSV"
SMALL=1000     # files of the first set
SMALL_MB=0.004 # size of each small file
TOTAL=100      # MB of the second set, in files of FILE_MB each
FILE_MB=4
DIR=${TMPDIR:-/tmp}/hofblick-many-bench
PROGRAM=
while [ $# -gt 0 ]; do
    case $1 in
        --small) SMALL=$2; shift 2 ;;
        --total) TOTAL=$2; shift 2 ;;
        *) bench_option "$@"; shift "$BENCH_SHIFT" ;;
    esac
done

bench_build
CORES=$(nproc)
mkdir -p "$DIR"

# make_set NAME COUNT MB: COUNT files of about MB each in $DIR/NAME (kept between runs).
make_set() {
    local folder=$DIR/$1 count=$2 mb=$3 i
    if [ "$(find "$folder" -maxdepth 1 -name '*.ads' 2>/dev/null | wc -l)" -ne "$count" ]; then
        rm -rf "$folder" && mkdir -p "$folder"
        for i in $(seq -w 1 "$count"); do
            "$MAKE_ADIS" "$mb" "$folder/betrieb-$i.ads" "$((10#$i))" >/dev/null
        done
    fi
}

# The derived report name of an ADIS file for a kind, as the batch run over a folder names it.
report_of() { # file kind
    local base=${1%.*}
    case $2 in
        HTML|HTML-KOMPAKT) echo "$base.html" ;;
        EXCEL) echo "$base.xls" ;;
        TEXT) echo "$base.txt" ;;
        PRUEFBERICHT) echo "${base}_pruefbericht.html" ;;
        XLSX) echo "$base.xlsx" ;;
        CSV) echo "$base.csv" ;;
    esac
}

# single_runs FOLDER KIND TARGET: the arguments of one program run per file, four per file,
# NUL-separated, for xargs (written before the clock starts, so that no shell runs per file).
single_runs() {
    local f
    for f in "$1"/*.ads; do
        printf '%s\0' /BATCH "/INFILE=$f" "/OUTFILE=$3/$(report_of "$(basename "$f")" "$2")" \
            "/OUTPUT=$2"
    done
}

make_set small "$SMALL" "$SMALL_MB"
make_set large "$((TOTAL / FILE_MB))" "$FILE_MB"

echo "$CORES cores; $RUNS rounds; medians in seconds."
echo
echo "| files | report | one by one | $CORES at once | one run | one run × faster than one by one | than $CORES at once |"
echo "|---|---|---|---|---|---|---|"
for set in small large; do
    folder=$DIR/$set
    count=$(find "$folder" -maxdepth 1 -name '*.ads' | wc -l)
    mb=$(du -sm --apparent-size "$folder" | cut -f1)
    for kind in $KINDS; do
        declare -a serial=() parallel=() together=()
        for _ in $(seq "$RUNS"); do
            for target in serial parallel together; do
                rm -rf "$DIR/out-$target" && mkdir -p "$DIR/out-$target"
            done
            # One by one, and as many at a time as there are cores: a program run per file,
            # started by xargs. The reports name their files "<folder>/<name>", as the one run does.
            single_runs "$folder" "$kind" "$DIR/out-serial" >"$DIR/serial.args"
            single_runs "$folder" "$kind" "$DIR/out-parallel" >"$DIR/parallel.args"
            start=$(now)
            xargs -0 -n 4 -P 1 "$HOFBLICK" <"$DIR/serial.args" >/dev/null
            serial+=("$(seconds $(($(now) - start)) 3)")
            start=$(now)
            xargs -0 -n 4 -P "$CORES" "$HOFBLICK" <"$DIR/parallel.args" >/dev/null
            parallel+=("$(seconds $(($(now) - start)) 3)")
            # One run over the folder.
            start=$(now)
            "$HOFBLICK" /BATCH "/INFILE=$folder" "/OUTFILE=$DIR/out-together" "/OUTPUT=$kind" \
                >"$DIR/messages.txt" || { cat "$DIR/messages.txt" >&2; exit 1; }
            together+=("$(seconds $(($(now) - start)) 3)")
            if [ "$kind" != XLSX ] && ! diff -rq "$DIR/out-serial" "$DIR/out-together" >&2; then
                echo "the one run's reports differ from the single runs'" >&2
                exit 1
            fi
        done
        s=$(printf '%s\n' "${serial[@]}" | median)
        p=$(printf '%s\n' "${parallel[@]}" | median)
        t=$(printf '%s\n' "${together[@]}" | median)
        awk -v set="$count × $(awk -v m="$mb" -v c="$count" 'BEGIN { printf "%.2g", m / c }') MB ($mb MB)" \
            -v kind="$kind" -v s="$s" -v p="$p" -v t="$t" 'BEGIN {
            printf "| %s | %s | %.2f | %.2f | %.2f | %.1f | %.1f |\n", set, kind, s, p, t, s / t, p / t }'
        unset serial parallel together
    done
done
rm -rf "$DIR"/out-* "$DIR"/*.args
