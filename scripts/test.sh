#!/usr/bin/env bash
# Builds Orbisto with a preset (default: "default"; "asan" for the sanitizers) and runs the suite.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/install-deps.sh --test
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
