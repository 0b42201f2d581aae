#!/usr/bin/env bash
# Builds Hofblick (installing missing Debian packages first) and runs every test: the unit tests
# (with those of the library, and of the Python module through pytest),
# the Windows build under Wine (tools/build-windows.sh --test, run alone in a fresh clone of the
# committed sources, as a user runs it), an install into a temporary prefix
# with the Debian packages built from it, the unit tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the many-files run and the window logic under
# ThreadSanitizer, a build without the .xlsx writer, and each fuzz
# target for a short fixed time.
set -euo pipefail
HOFBLICK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/setup.sh
source "$HOFBLICK_ROOT/tools/setup.sh"
FUZZ_SECONDS=${HOFBLICK_FUZZ_SECONDS:-20}
export QT_QPA_PLATFORM=offscreen

hofblick_install_packages
hofblick_ensure_german_locale ||
    echo "Without the locale de_DE.UTF-8 the window's tests under it are skipped." >&2

echo "== Unit tests"
hofblick_build "$HOFBLICK_ROOT/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$HOFBLICK_ROOT/build-test" --output-on-failure -j2

echo "== Windows: tools/build-windows.sh --test alone in a fresh clone (hofblick.exe, the unit tests of the core under Wine)"
"$HOFBLICK_ROOT/tests/windows/fresh_clone_test.sh" --test

echo "== Install and Debian packages"
"$HOFBLICK_ROOT/tests/install/install_test.sh" "$HOFBLICK_ROOT/build-test"

echo "== Unit tests with AddressSanitizer and UndefinedBehaviorSanitizer"
hofblick_build "$HOFBLICK_ROOT/build-asan" -DCMAKE_BUILD_TYPE=Debug -DHOFBLICK_SANITIZE=ON \
    -DHOFBLICK_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$HOFBLICK_ROOT/tools/lsan.supp":print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$HOFBLICK_ROOT/build-asan" --output-on-failure -j2

echo "== Many files and the window logic with ThreadSanitizer"
# Only what converts on several threads: the pool that formats a report, the many-files run, the
# reader's pieces, the check's value lines, the zip writer that deflates a workbook on all
# threads, the window's and the viewer's logic and the batch runs over folders and patterns, with
# the program they start. The reports go to files, since the program silences standard error
# around some library calls.
tsan="$HOFBLICK_ROOT/build-tsan"
if [ ! -f "$tsan/build.ninja" ]; then
    cmake -S "$HOFBLICK_ROOT" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DHOFBLICK_TSAN=ON -DHOFBLICK_GUI=OFF -DHOFBLICK_BENCH=OFF >&2
fi
cmake --build "$tsan" --target hofblick_program_folder chunk_pipeline_test many_conversions_test \
    conversion_form_test viewer_form_test batch_test batch_files_posix_test adis_pieces_test \
    xlsx_zip_writer_test xlsx_zip_writer_posix_test file_check_test >&2
rm -rf "$tsan/races"
mkdir "$tsan/races"
tsan_status=0
TSAN_OPTIONS="log_path=$tsan/races/race" ctest --test-dir "$tsan" --output-on-failure -j2 \
    -R '^(ChunkPipeline|ChunkPipelineRun|ManyConversions|ConversionFormTest|ManyFilesTest|ViewerFormTest|BatchManyFiles|AdisPieces|XlsxZip[A-Za-z]*|FileCheck)\.' ||
    tsan_status=$?
if compgen -G "$tsan/races/race.*" >/dev/null; then
    cat "$tsan"/races/race.*
    tsan_status=1
fi
if [ "$tsan_status" -ne 0 ]; then
    echo "ThreadSanitizer: the tests failed or found a race (above)" >&2
    exit 1
fi

echo "== The program without the .xlsx writer"
# Only built: the form of the program that refuses /OUTPUT=XLSX must keep compiling.
hofblick_build "$HOFBLICK_ROOT/build-noxlsx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHOFBLICK_GUI=OFF -DHOFBLICK_TESTS=OFF -DHOFBLICK_BENCH=OFF -DHOFBLICK_XLSX=OFF

echo "== Fuzz targets, ${FUZZ_SECONDS} s each"
# With Debian's libxlsxwriter, so that the whole conversion covers the .xlsx workbook too.
hofblick_build "$HOFBLICK_ROOT/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOFBLICK_FUZZ=ON \
    -DHOFBLICK_GUI=OFF -DHOFBLICK_TESTS=OFF -DHOFBLICK_BENCH=OFF -DHOFBLICK_XLSX=ON \
    -DCMAKE_CXX_COMPILER=clang++
shopt -s nullglob
for fuzzer in "$HOFBLICK_ROOT"/build-fuzz/fuzz/*_fuzz; do
    name=$(basename "$fuzzer")
    work=$(mktemp -d)
    mkdir -p "$HOFBLICK_ROOT/fuzz/out"
    echo "-- $name"
    # The targets that read ADIS files mutate with its tokens (fuzz/adis.dict).
    dict=()
    case $name in
        adis_reader_fuzz | conversion_fuzz | file_check_fuzz) dict=(-dict="$HOFBLICK_ROOT/fuzz/adis.dict") ;;
    esac
    "$fuzzer" -max_total_time="$FUZZ_SECONDS" -max_len=65536 -print_final_stats=1 "${dict[@]}" \
        -artifact_prefix="$HOFBLICK_ROOT/fuzz/out/$name-" \
        "$work" "$HOFBLICK_ROOT/fuzz/corpus/$name" 2>&1 | tail -n 12
    rm -rf "$work"
done
echo "All tests passed."
