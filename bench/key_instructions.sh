#!/usr/bin/env bash
# Instructions per key on the mixed key script (bench/mixed_keys.py: 10,000 steps of list mode),
# counted by valgrind's callgrind (repeatable, unlike a timer): the run of the whole script less
# the run of the script "F10" (start-up and quit), divided by the keys (each character of a typed
# word is a key). The goal: at most 20,000 instructions a key. Prints figures; asserts nothing.
# Usage: bench/key_instructions.sh [path/to/orbisto]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath "${1:-$here/build/default/src/app/orbisto}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$here/bench/mixed_keys.py" > "$work/keys"
echo F10 > "$work/quit"
keys=$(python3 -c '
import sys
print(sum(len(t) - 2 if t.startswith("\"") else 1 for t in open(sys.argv[1]).read().split()))' "$work/keys")
mkdir "$work/dat"
cd "$work"
export ORBISTO_VIDEO=headless ORBISTO_CLOCK="2026-06-21 12:00:00" TZ=UTC
export ORBISTO_DAT_DIR="$work/dat" ORBISTO_SYS_DIR="$here/data"
unset ORBISTO_READOUT DISPLAY WAYLAND_DISPLAY
# The instructions of one run with ORBISTO_KEYS=$1 (callgrind's total, "Collected").
instructions() {
  ORBISTO_KEYS="$1" valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$binary" \
    > /dev/null 2> "$work/cg.err" || true
  awk '/^summary:/ { print $2 }' "$work/cg.out"
}
quit=$(instructions "$work/quit")
mixed=$(instructions "$work/keys")
awk -v q="$quit" -v m="$mixed" -v k="$keys" 'BEGIN {
  printf "mixed script: %d keys, %.3f G instructions (start and quit %.1f M): %.0f instructions a key [<= 20000]\n",
    k, m / 1e9, q / 1e6, (m - q) / k }'
