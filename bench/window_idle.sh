#!/usr/bin/env bash
# The window at rest under a virtual X server (Xvfb): how often the program wakes up and the CPU it
# uses while it waits for a key, over a sample of SECONDS each (default 30), in four states: map
# mode without markers, list mode, map mode with a route's markers blinking, and the Sun Info
# dialog; and its resident memory. A wake-up is a voluntary context switch of any of its threads
# (/proc/PID/task/*/status). The goals: map mode with blinking markers at most 3 a second, map mode
# without markers and list mode at most 1, Sun Info at most 2 (its clock moves once a second).
# Needs Xvfb and xdotool. Prints figures; asserts nothing.
# Usage: bench/window_idle.sh [path/to/orbisto] [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath "${1:-$here/build/default/src/app/orbisto}")"
seconds="${2:-30}"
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
# Voluntary context switches of all its threads so far.
wakeups() { cat /proc/"$program_pid"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'; }
# "WAKE-UPS/s CPU%" over the sample.
sample() {
  local cpu_before cpu_after wake_before wake_after
  cpu_before=$(cpu)
  wake_before=$(wakeups)
  sleep "$seconds"
  cpu_after=$(cpu)
  wake_after=$(wakeups)
  awk -v a="$cpu_before" -v b="$cpu_after" -v w="$wake_before" -v x="$wake_after" -v s="$seconds" \
    'BEGIN { printf "%6.2f wake-ups a second, %.2f %% of a core", (x - w) / s, (b - a) * 100 / s }'
}

sleep 2
map=$(sample)
rss_map=$(awk '/^VmRSS/ { print $2 }' "/proc/$program_pid/status")
xdotool key --delay 150 F8
sleep 2
list=$(sample)
# A route: From, To three cities down, back to the map, the route drawn: its markers blink.
xdotool key --delay 150 F1 Down Down Down F2 F8 F3
sleep 2
markers=$(sample)
# The list, then Sun Info for the selected city.
xdotool key --delay 150 F8 F7
sleep 2
sun=$(sample)
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$program_pid/status")
hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$program_pid/status")
xdotool key --delay 100 Escape F10
wait "$program_pid" || true
program_pid=""

echo "at rest over ${seconds} s each (goal in brackets):"
echo "  map mode, no markers:      $map  [<= 1]"
echo "  list mode:                 $list  [<= 1]"
echo "  map mode, blinking markers: $markers  [<= 3]"
echo "  Sun Info:                  $sun  [<= 2]"
echo "resident memory: $((rss_map / 1024)) MiB in map mode, $((rss / 1024)) MiB with Sun Info open, peak $((hwm / 1024)) MiB"
