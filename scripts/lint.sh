#!/usr/bin/env bash
# Checks the code's form: every C and C++ file formatted as .clang-format says, and the program's
# sources clean under .clang-tidy. Fails on the first deviation. Needs the default build's
# compile_commands.json (bash scripts/test.sh makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
for p in clang-format clang-tidy; do
  command -v "$p" > /dev/null || {
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq clang-format clang-tidy
    break
  }
done
# Generated sources are written by their tools and left as they come.
generated='src/platform/screen/font_data.cpp'
files=$(git ls-files '*.cpp' '*.h' '*.c' | grep -v -x "$generated")
echo "== clang-format ($(echo "$files" | wc -l) files)"
echo "$files" | xargs clang-format --dry-run --Werror
[ -f build/default/compile_commands.json ] || cmake --preset default > /dev/null
# The browser backend is built by emscripten alone, so the native compile database lacks it.
sources=$(git ls-files 'src/*.cpp' | grep -v -x "$generated" | grep -v -x 'src/platform/backends/web.cpp')
echo "== clang-tidy ($(echo "$sources" | wc -l) files)"
echo "$sources" | xargs -P "$(nproc)" -n 4 clang-tidy -p build/default --quiet 2> /tmp/orbisto-tidy.$$ \
  || { grep -v "warnings generated\|Suppressed\|Use -header-filter" /tmp/orbisto-tidy.$$ >&2 || true; rm -f /tmp/orbisto-tidy.$$; exit 1; }
rm -f /tmp/orbisto-tidy.$$
# A module reaches another's headers only through its include path ("<module>/x.h"), where the
# arrows hold; a path climbing out of the source's folder would go round them.
echo "== includes"
if git grep -n '#include *"[^"]*\.\./' -- 'src/*' 'tests/*' 'fuzz/*' 'bench/*' 'tools/*'; then
  echo "an include climbs out of its folder (\"../\"): name the header as <module>/<file>.h" >&2
  exit 1
fi
echo "lint passed"
