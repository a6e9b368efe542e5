#!/usr/bin/env bash
# Installs the Debian 12 packages Orbisto needs, when they are missing: to build and run it (no
# argument), to test it as well (--test), to test it with clang and fuzz it as well (--clang or
# --fuzz, the same: clang and its sanitizer and libFuzzer runtimes, for the asan-clang and fuzz
# presets; they include --test), to build and serve the browser page (--web: emscripten and Node,
# no SDL), or to test the page as well (--web-test: Chromium and npm too).
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libx11-dev libpng-dev nlohmann-json3-dev libcli11-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libgeographiclib-dev libnova-dev
               xvfb xauth xdotool twm desktop-file-utils appstream man-db python3)
web_packages=(cmake make emscripten nodejs nlohmann-json3-dev libcli11-dev)
case "${1:-}" in
  --test) packages+=("${test_packages[@]}") ;;
  --clang | --fuzz) packages+=("${test_packages[@]}" clang libclang-rt-14-dev) ;;
  --web) packages=("${web_packages[@]}") ;;
  --web-test) packages=("${web_packages[@]}" chromium npm) ;;
  "") ;;
  *) echo "usage: $0 [--test|--clang|--fuzz|--web|--web-test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  # Some Node installations bring their own npm (and refuse Debian's): the command is enough.
  [ "$p" = npm ] && command -v npm >/dev/null && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
