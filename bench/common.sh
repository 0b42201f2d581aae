# What the benchmark scripts share, sourced after they set ROOT to the source tree: the setup,
# their common options, the release build with the ADIS generator, and clock and median helpers.
# shellcheck shell=bash disable=SC2034  # it sets variables of the scripts that source it

HOFBLICK_ROOT=$ROOT
# shellcheck source=../tools/setup.sh
source "$ROOT/tools/setup.sh"

# bench_option ARGS...: takes an option that every benchmark has from the front of ARGS
# (--runs N, --kinds "K ...", --dir D, --program PATH) and sets BENCH_SHIFT to the number of
# arguments it used; ends the script on any other option.
bench_option() {
    case $1 in
        --runs) RUNS=$2 ;;
        --kinds) KINDS=$2 ;;
        --dir) DIR=$2 ;;
        --program) PROGRAM=$2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    BENCH_SHIFT=2
}

# Installs what the build needs, builds the release program and the ADIS generator in build/,
# and sets HOFBLICK (the program, or --program) and MAKE_ADIS.
bench_build() {
    hofblick_install_packages
    hofblick_build "$ROOT/build" -DCMAKE_BUILD_TYPE=Release -DHOFBLICK_TESTS=OFF
    cmake --build "$ROOT/build" --target make_adis >&2
    HOFBLICK=${PROGRAM:-$ROOT/build/app/hofblick}
    MAKE_ADIS=$ROOT/build/bench/make_adis
}

# median of the numbers on standard input
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# the clock in nanoseconds
now() { date +%s%N; }
# seconds NS DECIMALS: nanoseconds as seconds with that many decimals
seconds() { awk -v ns="$1" -v d="$2" 'BEGIN { printf("%." d "f", ns / 1e9) }'; }
