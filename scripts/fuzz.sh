#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds (default
# 60) on its committed seeds (fuzz/seeds/<reader>/) and its growing corpus
# (build/fuzz/corpus/<target>/), one target after the other; after the seconds, readers may be
# named to run only their targets:  bash scripts/fuzz.sh 600 map settings
#
# Each run is logged whole in build/fuzz/logs/<target>.log; the end of the log is shown. The
# script fails (status 1) when any target crashes, times out, runs out of memory, or reports
# undefined behaviour, a memory error or a leak; the others still run. The input that did it is
# kept as build/fuzz/artifacts/<target>-crash-* (or -timeout-, -oom-, -leak-); replay it with
#   build/fuzz/fuzz/<target> build/fuzz/artifacts/<target>-crash-...
# Every target runs under a temporary folder of this script's own, removed at the end, so that
# nothing is left in /tmp whatever happens to the run.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
seconds="${1:-60}"
shift $(( $# > 0 ? 1 : 0 ))
only=("$@")
bash scripts/install-deps.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# In memory when the machine has a tmpfs: the settings writer syncs every file it writes.
base="${TMPDIR:-/tmp}"
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
scratch=$(mktemp -d "$base/orbisto-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
# Every report ends the run with a stack; a leak is a failure too.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:print_summary=1"
asan=(halt_on_error=1 abort_on_error=0 detect_leaks=1 detect_stack_use_after_return=1
      check_initialization_order=1 strict_init_order=1 print_summary=1)
export ASAN_OPTIONS="$(IFS=:; echo "${asan[*]}")"
# What a log holds when something went wrong, whatever the exit status says.
reports="runtime error|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)"
reports+="|SUMMARY: (UndefinedBehaviorSanitizer|AddressSanitizer|libFuzzer)"

logs="$root/build/fuzz/logs"
artifacts="$root/build/fuzz/artifacts"
mkdir -p "$logs" "$artifacts"
failed=()
ran=0
for target in "$root"/build/fuzz/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  if [ ${#only[@]} -ne 0 ] && [[ ! " ${only[*]} " == *" ${name%_fuzz} "* ]]; then continue; fi
  corpus="$root/build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="$root/fuzz/seeds/${name%_fuzz}"
  inputs=("$corpus")
  if [ -d "$seeds" ]; then
    inputs+=("$seeds")
  else
    echo "warning: $name has no seeds in fuzz/seeds/${name%_fuzz}" >&2
  fi
  log="$logs/$name.log"
  ran=$((ran + 1))
  echo "== $name ($seconds s, log $log)"
  status=0
  "$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$name-" "${inputs[@]}" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || grep -qE "$reports" "$log"; then
    echo "FAILED: $name (status $status)"
    grep -E -m 5 "runtime error|ERROR: |SUMMARY: " "$log" || true
    tail -n 25 "$log"
    failed+=("$name")
  else
    grep -E "^#[0-9]+[[:space:]]+DONE" "$log" | tail -n 1 || tail -n 3 "$log"
    grep -E "^stat::number_of_executed_units" "$log" || true
  fi
done

if [ "$ran" -eq 0 ]; then
  echo "no fuzz target ran (readers asked for: ${only[*]:-all})"
  exit 1
fi
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing failed: ${failed[*]}"
  exit 1
fi
echo "fuzzing passed"
