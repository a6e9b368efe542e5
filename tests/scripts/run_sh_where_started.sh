#!/usr/bin/env bash
# scripts/run.sh runs the program in the folder it was started from: the orbisto.dat there is read,
# a relative key script is found there, and a shot lands there. The build steps are stood in for
# (a copy of the script in a scratch tree whose install and cmake do nothing), so only the script's
# own choice of folder is under test. Usage: run_sh_where_started.sh SOURCE_DIR ORBISTO_BINARY
set -euo pipefail
source_dir="$1"
binary="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/tree/scripts" "$work/tree/build/default/src/app" "$work/bin" "$work/user" "$work/settings"
cp "$source_dir/scripts/run.sh" "$work/tree/scripts/run.sh"
printf '#!/bin/sh\nexit 0\n' > "$work/tree/scripts/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/cmake"
chmod +x "$work/bin/cmake"
ln -s "$binary" "$work/tree/build/default/src/app/orbisto"
ln -s "$source_dir/data" "$work/tree/data"

cd "$work/user"
printf 'Home/Switzerland/46.95/-7.45/1/n\n' > orbisto.dat
printf 'shot here.png F10\n' > keys
PATH="$work/bin:$PATH" ORBISTO_DAT_DIR="$work/settings" TZ=UTC \
  bash "$work/tree/scripts/run.sh" --headless --keys keys --clock "2024-06-15 12:00:00" \
  > "$work/out" 2> "$work/err" || fail "run.sh ended with $?: $(cat "$work/err")"
grep -q '^Custom cities: 1$' "$work/out" || fail "the orbisto.dat of the folder was not read: $(cat "$work/out")"
[ -f here.png ] || fail "the shot did not land in the folder run.sh was started from"
[ ! -e "$work/tree/build/run" ] || fail "run.sh made build/run"
echo "run.sh ran the program where it was started"
