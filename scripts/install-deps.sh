#!/usr/bin/env bash
# Installs the Debian 12 packages Orbisto needs, when they are missing: to build and run it (no
# argument), to test it as well (--test), or to test it with clang and fuzz it as well (--clang or
# --fuzz, the same: clang and its sanitizer and libFuzzer runtimes, for the asan-clang and fuzz
# presets; they include --test).
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev nlohmann-json3-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libgeographiclib-dev libnova-dev
               xvfb xauth xdotool desktop-file-utils appstream man-db)
case "${1:-}" in
  --test) packages+=("${test_packages[@]}") ;;
  --clang | --fuzz) packages+=("${test_packages[@]}" clang libclang-rt-14-dev) ;;
  "") ;;
  *) echo "usage: $0 [--test|--clang|--fuzz]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
