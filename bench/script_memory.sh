#!/usr/bin/env bash
# Peak memory of a headless run against the length of its key script: the same script shape at
# 10,000, 100,000 and 1,000,000 steps (waits, keys that change nothing, comments), through
# ORBISTO_KEYS and through a pipe, peak resident memory by /usr/bin/time -f %M. The goal: the
# million-step script within 1.5 times the peak of the 10,000-step one. Prints figures; asserts
# nothing.
# Usage: bench/script_memory.sh [path/to/orbisto]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath "${1:-$here/build/default/src/app/orbisto}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/dat"

# STEPS steps: a wait, a key the map mode takes without a change (Ins) and a short string, in turn.
script() {
  awk -v n="$1" 'BEGIN {
    for (i = 0; i < n; i += 3) printf "wait 0 Ins \"x\"  # step %d\n", i
    print "F10"
  }' > "$work/keys.txt"
}
peak() {  # KiB
  local how="$1"
  cd "$work"
  if [ "$how" = file ]; then
    ORBISTO_VIDEO=headless ORBISTO_KEYS="$work/keys.txt" ORBISTO_DAT_DIR="$work/dat" \
      ORBISTO_SYS_DIR="$here/data" ORBISTO_CLOCK="2024-06-15 12:00:00" TZ=UTC \
      /usr/bin/time -f %M -o "$work/peak" "$binary" > /dev/null 2> "$work/err" || true
  else
    ORBISTO_VIDEO=headless ORBISTO_DAT_DIR="$work/dat" ORBISTO_SYS_DIR="$here/data" \
      ORBISTO_CLOCK="2024-06-15 12:00:00" TZ=UTC \
      /usr/bin/time -f %M -o "$work/peak" sh -c 'cat "$1" | exec "$2"' sh "$work/keys.txt" "$binary" \
      > /dev/null 2> "$work/err" || true
  fi
  tail -1 "$work/peak"
}

for how in file pipe; do
  declare -A kib=()
  for steps in 10000 100000 1000000; do
    script "$steps"
    kib[$steps]=$(peak "$how")
  done
  awk -v how="$how" -v a="${kib[10000]}" -v b="${kib[100000]}" -v c="${kib[1000000]}" 'BEGIN {
    printf "key script by %s: peak %.1f MiB at 10,000 steps, %.1f MiB at 100,000, %.1f MiB at 1,000,000: ratio %.2f [<= 1.5]\n",
      how, a / 1024, b / 1024, c / 1024, c / a }'
  unset kib
done
