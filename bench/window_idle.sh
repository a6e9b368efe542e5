#!/usr/bin/env bash
# The window at rest under a virtual X server (Xvfb): the CPU the program uses while it waits for a
# key in map mode and with the Sun Info dialog open, over a sample of SECONDS each (default 60),
# and its resident memory. Needs Xvfb and xdotool.
# MAP_KEYS, when set, are typed before the map mode sample (xdotool key names), for instance
# "F8 F1 Down Down Down F2 F8 F3" for a route with its From and To markers blinking.
# Usage: bench/window_idle.sh [path/to/orbisto] [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath "${1:-$here/build/default/src/app/orbisto}")"
seconds="${2:-60}"
work="$(mktemp -d)"
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
mkdir "$work/dat"

cd "$work"
ORBISTO_VIDEO=window ORBISTO_DAT_DIR="$work/dat" ORBISTO_SYS_DIR="$here/data" TZ=UTC \
  "$binary" > "$work/out.txt" 2> "$work/err.txt" &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Orbisto$' | head -1)
xdotool windowfocus --sync "$window"

# CPU seconds (user + system) of the program so far.
cpu() { awk -v hz="$(getconf CLK_TCK)" '{ sub(/.*\) /, ""); print ($12 + $13) / hz }' "/proc/$program_pid/stat"; }
# Per cent of one core over the sample.
sample() {
  local before after
  before=$(cpu)
  sleep "$seconds"
  after=$(cpu)
  awk -v a="$before" -v b="$after" -v s="$seconds" 'BEGIN { printf "%.2f", (b - a) * 100 / s }'
}

[ -n "${MAP_KEYS:-}" ] && xdotool key --delay 150 $MAP_KEYS
sleep 2
map=$(sample)
rss_map=$(awk '/^VmRSS/ { print $2 }' "/proc/$program_pid/status")
# From map mode: the list, then Sun Info for the selected city.
xdotool key --delay 100 F8 F7
sleep 2
sun=$(sample)
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$program_pid/status")
hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$program_pid/status")
xdotool key --delay 100 Escape F10
wait "$program_pid" || true
program_pid=""

echo "idle CPU over ${seconds} s: map mode ${map} % of a core, Sun Info ${sun} % of a core"
echo "resident memory: $((rss_map / 1024)) MiB in map mode, $((rss / 1024)) MiB with Sun Info open, peak $((hwm / 1024)) MiB"
