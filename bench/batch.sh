#!/usr/bin/env bash
# The batch answers against their references, side by side in one run:
#
#   distance    10,000 random pairs of table cities through `orbisto batch`, against GeographicLib's
#               `GeodSolve -i` (Debian's geographiclib-tools) on the same 10,000 pairs of positions:
#               wall times (medians of RUNS runs each, taken in turn) and their ratio (goal: at
#               most 1, the batch no slower);
#   waypoints   N random questions (random pairs at the default tolerance, 50 mi; random cities at
#   sun         random moments) through one batch (the median of RUNS runs) against separate
#               launches of the single question (the first LAUNCHES of them, one run each): the
#               time per question, and the ratio (goal: at least 100); with valgrind installed
#               also the instructions a question (callgrind: 200 lines less an empty batch);
#   long name   a question with a 131,000-character city name against the same with a short one
#               (medians of RUNS runs): the ratio stays near 1 when nothing grows faster than
#               the text.
#
# Usage: bench/batch.sh [path/to/orbisto]
#        (default: the bench preset's build: cmake --preset bench && cmake --build --preset bench)
# RUNS (default 7), N (default 1000) and LAUNCHES (default 200) set the counts.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="$(realpath "${1:-$here/build/bench/src/app/orbisto}")"
command -v GeodSolve >/dev/null || { echo "GeodSolve is missing: apt-get install geographiclib-tools" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/dat"
cd "$work"
export TZ=UTC ORBISTO_DAT_DIR="$work/dat" ORBISTO_SYS_DIR="$here/data"
unset ORBISTO_VIDEO ORBISTO_KEYS ORBISTO_CLOCK ORBISTO_READOUT

python3 - "$binary" "${RUNS:-7}" "${N:-1000}" "${LAUNCHES:-200}" <<'PY'
import json, os, random, shutil, statistics, subprocess, sys, time

binary, runs, n, launches = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
cities = [json.loads(line) for line in
          subprocess.run([binary, "cities", "--json-lines"], check=True,
                         capture_output=True, text=True).stdout.splitlines()]
random.seed(23)

def wall(command, stdin=b""):
    start = time.perf_counter()
    done = subprocess.run(command, input=stdin, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("%s ended with %d" % (" ".join(command[:2]), done.returncode))
    return elapsed

# Distances: the same pairs for both, each city at its table position (east positive for GeodSolve).
pairs = [(random.randrange(len(cities)), random.randrange(len(cities))) for _ in range(10000)]
questions = "".join("distance #%d #%d\n" % p for p in pairs).encode()
def place(i):
    return "%r %r" % (cities[i]["latitude_deg_north"], -cities[i]["longitude_deg_west"])
positions = "".join("%s %s\n" % (place(a), place(b)) for a, b in pairs).encode()
ours, theirs = [], []
for _ in range(runs):
    ours.append(wall([binary, "batch"], questions))
    theirs.append(wall(["GeodSolve", "-i"], positions))
o, t = statistics.median(ours), statistics.median(theirs)
print("distance  10,000 lines: orbisto batch %.1f ms, GeodSolve -i %.1f ms, ratio %.2f (goal <= 1)"
      % (o * 1e3, t * 1e3, o / t))

# The instructions of one batch of these lines, counted by valgrind's callgrind (repeatable where
# the times move with the machine's load); skipped without valgrind.
valgrind = shutil.which("valgrind") is not None
def instructions(stdin):
    out = os.path.join(os.getcwd(), "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, binary, "batch"],
                   input=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    with open(out) as f:
        return next(int(line.split()[1]) for line in f if line.startswith("summary:"))

# Way points and Sun Info: one batch against separate launches.
def moment():
    return "%04d-%02d-%02d %02d:%02d:00" % (random.randrange(1950, 2030), random.randrange(1, 13),
                                           random.randrange(1, 29), random.randrange(24),
                                           random.randrange(60))
kinds = {
    "waypoints": lambda: ["waypoints", "#%d" % random.randrange(len(cities)),
                          "#%d" % random.randrange(len(cities))],
    "sun": lambda: ["sun", "#%d" % random.randrange(len(cities)), "--at", moment()],
}
for name, make in kinds.items():
    words = [make() for _ in range(n)]
    lines = "".join(" ".join("'%s'" % w for w in q) + "\n" for q in words).encode()
    separate = sum(wall([binary] + q) for q in words[:launches]) / min(launches, n)
    batch = statistics.median(wall([binary, "batch"], lines) for _ in range(runs)) / n
    print("%-9s %d lines: separate launches %.2f ms a question, batch %.1f us a question, "
          "ratio %.0f (goal >= 100)" % (name, n, separate * 1e3, batch * 1e6, separate / batch))
    if valgrind:
        counted = min(200, n)
        print("%-9s instructions a question (callgrind, %d lines less an empty batch): %.0f"
              % (name, counted, (instructions(b"".join(lines.splitlines(True)[:counted]))
                                 - instructions(b"")) / counted))

# A long city name costs what its length does, no more.
long_name = "x" * 131000  # about the most one argument may hold
status = subprocess.run([binary, "distance", long_name, "paris"], capture_output=True).returncode
if status != 2:
    sys.exit("the long name was answered with status %d" % status)
def refused(text):
    start = time.perf_counter()
    subprocess.run([binary, "distance", text, "paris"], capture_output=True)
    return time.perf_counter() - start
short = statistics.median(refused("xxxxxxxx") for _ in range(runs))
long = statistics.median(refused(long_name) for _ in range(runs))
print("long name 131,000 characters: %.1f ms, 8 characters: %.1f ms, ratio %.2f"
      % (long * 1e3, short * 1e3, long / short))
PY
