#!/usr/bin/env bash
# Builds Orbisto and starts it on the shipped data, in a window, in the folder it was started from:
# the program reads ./orbisto.dat there and writes its pictures (F12) and route trace ("l") there,
# as it does when run by hand. Settings go to ${XDG_CONFIG_HOME:-~/.config}/orbisto.
set -euo pipefail
here="$PWD"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target orbisto
cd "$here"
ORBISTO_SYS_DIR="${ORBISTO_SYS_DIR:-$root/data}" exec "$root/build/default/src/app/orbisto" "$@"
