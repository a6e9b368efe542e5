#!/usr/bin/env bash
# Builds Orbisto and starts it on the shipped data, in a window. Settings go to
# ${XDG_CONFIG_HOME:-~/.config}/orbisto; the program runs in build/run so that the files it writes
# in its current directory (the route trace "l") stay out of the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target orbisto
mkdir -p build/run
cd build/run
ORBISTO_SYS_DIR="${ORBISTO_SYS_DIR:-$PWD/../../data}" exec ../default/src/app/orbisto "$@"
