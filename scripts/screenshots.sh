#!/usr/bin/env bash
# Makes the README's screenshots from headless runs of the program (docs/*.png): the map with a
# route and way points, list mode with the route report, the Sun Info dialog, and day and night on
# the map. Each is the
# program's own 640 x 200 screen, ink black on white, written by the key script's `shot`.
# Usage: scripts/screenshots.sh [path/to/orbisto]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath "${1:-$here/build/default/src/app/orbisto}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$here/docs"

shoot() {  # NAME KEYS...
  local name="$1"; shift
  printf '%s\n' "$@" "shot $here/docs/$name.png" "Esc Esc F10" > "$work/keys"
  (cd "$work" && TZ=UTC ORBISTO_VIDEO=headless ORBISTO_KEYS="$work/keys" \
     ORBISTO_CLOCK="${clock:-2026-06-21 09:30:00}" ORBISTO_DAT_DIR="$work/dat" ORBISTO_SYS_DIR="$here/data" \
     "$binary" > /dev/null 2> "$work/err") || { cat "$work/err" >&2; exit 1; }
  echo "docs/$name.png"
}

# London to Tokyo on the world map: From and To chosen by typing in list mode, way points, back
# to the map, the route drawn.
shoot map-route '"london" Tab F1 "tokyo" F2 F3 F4 wait 500'
# List mode after the same choice (London, United Kingdom is the second London: + steps to it),
# with the route report and the way points.
shoot list-mode 'F8 "london+" F1 "tokyo" F2 F4'
# Sun Info for Reykjavik at midsummer.
shoot sun-info 'F8 "reykj" F7 wait 100'
# Day and night on the world map at the June solstice noon (key 0), with the route London - Tokyo.
clock="2026-06-21 12:00:00" shoot day-night '"london" Tab F1 "tokyo" F2 F3 "0" wait 500'
