#!/usr/bin/env bash
# Whole-process measurements of the headless program, side by side in one run:
#
#   start -> quit   the script "F10", against the floor program (bench/floor.c: a C program that
#                   reads the same world.dat, .map and .pcx and writes the settings the same safe
#                   way), medians of RUNS runs each, and their ratio;
#   mixed keys      F8, then 10,000 script steps of mixed commands (search, From, To/Add, way
#                   points, units, totals, list moves), then F10: the median of RUNS runs, as
#                   steps per second and keys per second (each character of a typed word is a key);
#   peak memory     of both, by /usr/bin/time.
#
# Wall times are hyperfine medians (hyperfine -N) when hyperfine is installed, else medians of a
# timing loop in Python.
# Usage: bench/whole_process.sh [path/to/orbisto [path/to/floor]]
#        (default: the bench preset's build: cmake --preset bench && cmake --build --preset bench)
# RUNS (default 20) sets the number of runs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath "${1:-$here/build/bench/src/app/orbisto}")"
floor="$(realpath "${2:-$here/build/bench/bench/floor}")"
runs="${RUNS:-20}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$here/bench/mixed_keys.py" > "$work/keys"
echo F10 > "$work/quit"
steps=$(wc -l < "$work/keys")
keys=$(python3 -c '
import sys
print(sum(len(t) - 2 if t.startswith("\"") else 1 for t in open(sys.argv[1]).read().split()))' "$work/keys")

mkdir "$work/dat"
cd "$work"
export ORBISTO_VIDEO=headless ORBISTO_CLOCK="2026-06-21 12:00:00" TZ=UTC
export ORBISTO_DAT_DIR="$work/dat" ORBISTO_SYS_DIR="$here/data"
unset ORBISTO_READOUT DISPLAY WAYLAND_DISPLAY

# Median wall seconds of RUNS runs of a command, with ORBISTO_KEYS=$1.
median() {
  local keys_file="$1"; shift
  if command -v hyperfine > /dev/null; then
    ORBISTO_KEYS="$keys_file" hyperfine -N --style none --warmup 3 --runs "$runs" \
      --export-json "$work/h.json" "$*" > /dev/null 2>&1
    python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$work/h.json"
  else
    ORBISTO_KEYS="$keys_file" python3 - "$runs" "$@" <<'PY'
import os, statistics, subprocess, sys, time
runs, command = int(sys.argv[1]), sys.argv[2:]
times = []
for i in range(runs + 3):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    if i >= 3: times.append(time.perf_counter() - start)
print(statistics.median(times))
PY
  fi
}
peak() {  # peak resident memory in KiB of one run, with ORBISTO_KEYS=$1
  local keys_file="$1"; shift
  ORBISTO_KEYS="$keys_file" /usr/bin/time -f "%M" -o "$work/peak" "$@" > /dev/null 2>&1
  cat "$work/peak"
}

floor_s=$(median "$work/quit" "$floor")
start_s=$(median "$work/quit" "$binary")
mixed_s=$(median "$work/keys" "$binary")
floor_kib=$(peak "$work/quit" "$floor")
start_kib=$(peak "$work/quit" "$binary")
mixed_kib=$(peak "$work/keys" "$binary")

python3 - "$floor_s" "$start_s" "$mixed_s" "$steps" "$keys" "$runs" "$floor_kib" "$start_kib" "$mixed_kib" <<'PY'
import sys
floor, start, mixed = (float(v) for v in sys.argv[1:4])
steps, keys, runs, floor_kib, start_kib, mixed_kib = (int(v) for v in sys.argv[4:10])
print(f"medians of {runs} runs")
print(f"start -> quit: {start * 1000:.2f} ms, floor program {floor * 1000:.2f} ms: "
      f"{start / floor:.2f} x the floor")
print(f"mixed keys: {mixed * 1000:.1f} ms for {steps} steps ({keys} keys): "
      f"{steps / mixed:,.0f} steps/s, {keys / mixed:,.0f} keys/s")
print(f"peak memory: start -> quit {start_kib / 1024:.1f} MiB (floor {floor_kib / 1024:.1f} MiB), "
      f"mixed keys {mixed_kib / 1024:.1f} MiB")
PY
