#!/usr/bin/env bash
# Whole-process measurement: a headless run that starts, enters list mode, runs 10,000 keys of
# mixed commands (search, From, To/Add, way points, units, totals, list moves) and quits.
# Prints the wall time and the peak memory. Usage: bench/whole_process.sh [path/to/orbisto]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath "${1:-$here/build/default/src/app/orbisto}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$work/keys" <<'PY'
import random, sys
random.seed(7)
keys = ["F8"]
words = ['"lon"', '"par"', '"tok"', '"new"', '"s"', '"be"', '"ma"', '"ro"']
n = 1
while n < 9999:
    choice = random.random()
    if choice < 0.25:
        keys += ["Esc", random.choice(words)]; n += 2
    elif choice < 0.35:
        keys.append("F1"); n += 1
    elif choice < 0.45:
        keys.append("F2"); n += 1
    elif choice < 0.50:
        keys += ["F4", "Tab", "Tab"]; n += 3   # way points, then back to the Cities list
    elif choice < 0.55:
        keys.append("F3"); n += 1
    elif choice < 0.60:
        keys.append(random.choice(["F5", "F6"])); n += 1
    else:
        keys.append(random.choice(["Down", "Up", "PgDn", "PgUp", "Home", "End"])); n += 1
keys.append("F10")
open(sys.argv[1], "w").write("\n".join(keys) + "\n")
PY

count=$(grep -o '"[^"]*"\|[^ ]*' "$work/keys" | wc -l)
cd "$work"
/usr/bin/time -f "wall %e s, user %U s, sys %S s, peak memory %M KiB" \
  env ORBISTO_VIDEO=headless ORBISTO_KEYS="$work/keys" ORBISTO_CLOCK="2026-06-21 12:00:00" TZ=UTC \
      ORBISTO_DAT_DIR="$work" ORBISTO_SYS_DIR="$here/data" "$binary" >/dev/null
echo "($count script lines)"
