#!/usr/bin/env bash
# Builds Orbisto with a preset and runs the whole suite: "default" when none is given, "asan" for
# AddressSanitizer and UndefinedBehaviorSanitizer with gcc, "asan-clang" for the same with clang
# and its further checks (implicit conversions). Any sanitizer report fails the test it comes from.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
case "$preset" in
  *clang*) bash scripts/install-deps.sh --clang ;;
  *) bash scripts/install-deps.sh --test ;;
esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
# A sanitizer report says where it came from.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
ctest --preset "$preset"
