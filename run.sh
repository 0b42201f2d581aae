#!/usr/bin/env bash
# Builds Hofblick (installing missing Debian packages first) and runs it with the given arguments,
# for example:  ./run.sh /BATCH /INFILE=data/examples/milchleistung.ads /OUTFILE=bericht.txt /OUTPUT=TEXT
set -euo pipefail
HOFBLICK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/setup.sh
source "$HOFBLICK_ROOT/tools/setup.sh"
hofblick_install_packages
hofblick_build "$HOFBLICK_ROOT/build" -DCMAKE_BUILD_TYPE=Release -DHOFBLICK_TESTS=OFF
exec "$HOFBLICK_ROOT/build/app/hofblick" "$@"
