#!/usr/bin/env bash
# Installs the Debian 12 packages Orbisto needs to build, run and test, when they are missing.
#   --clang   also clang and its sanitizer and libFuzzer runtimes (the asan-clang and fuzz presets)
#   --fuzz    the same as --clang
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev libgtest-dev libgmock-dev
          libbenchmark-dev libgeographiclib-dev libnova-dev xvfb xauth xdotool)
for arg in "$@"; do
  case "$arg" in
    --clang | --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    *) echo "install-deps.sh: unknown option $arg (known: --clang, --fuzz)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
