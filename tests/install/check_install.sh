#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what lands there: the program runs from any
# folder on its installed data, the desktop entry, metainfo, icons, manual page and licence are in
# place and pass their validators, and the data folder holds what its README names.
set -euo pipefail
build="$1"
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > /dev/null

for f in bin/orbisto \
         share/applications/org.orbisto.Orbisto.desktop \
         share/metainfo/org.orbisto.Orbisto.metainfo.xml \
         share/icons/hicolor/scalable/apps/orbisto.svg \
         share/man/man1/orbisto.1 \
         share/doc/orbisto/LICENSE \
         share/orbisto/world.dat share/orbisto/world.map share/orbisto/world.pcx; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
for size in 16 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/orbisto.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # The PNG header's width and height.
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
done

desktop-file-validate "$prefix/share/applications/org.orbisto.Orbisto.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.orbisto.Orbisto.metainfo.xml" > "$work/as.txt" \
  || { cat "$work/as.txt"; fail "metainfo does not validate"; }
MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/share/man/man1/orbisto.1" > "$work/man.txt" 2> "$work/man.err"
[ -s "$work/man.err" ] && { cat "$work/man.err"; fail "the manual page renders with warnings"; }
grep -q "ORBISTO_PALETTE" "$work/man.txt" || fail "the manual page lacks the environment"

# Every file the installed data README names in backquotes is installed.
for name in $(grep -o '`[a-z_]*\.[a-z]*`' "$prefix/share/orbisto/README.md" | tr -d '`' | sort -u); do
  [ -f "$prefix/share/orbisto/$name" ] || fail "share/orbisto/README.md names $name, which is not installed"
done

# The installed program runs from any folder on the installed data.
cd "$work"
ORBISTO_VIDEO=headless ORBISTO_DAT_DIR="$work/dat" ORBISTO_SYS_DIR= TZ=UTC \
  ORBISTO_CLOCK="2024-06-15 12:00:00" "$prefix/bin/orbisto" <<< "F10" > out.txt 2> err.txt \
  || { cat err.txt; fail "the installed program did not quit normally"; }
grep -q "^Standard cities: " out.txt || fail "the installed program found no world.dat"
echo "install checks passed"
