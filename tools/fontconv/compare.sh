#!/usr/bin/env bash
# Draws docs/fonts.png, the sheet on which the screen fonts were chosen: for every candidate in
# tools/fontconv/candidates/ and for the shipped tools/fontconv/fonts.plan, the program is built
# with those fonts (in a scratch copy of the committed tree) and shows list mode and Sun Info
# headless; the sheet puts the shots side by side at 1x with a detail of each at 2x.
#
#   bash tools/fontconv/compare.sh [OUTPUT.png]
#
# Needs pcf2bdf, python3 and the Debian font packages the plans name (xfonts-base,
# xfonts-terminus).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/docs/fonts.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plans=("$root"/tools/fontconv/candidates/*.plan "$root/tools/fontconv/fonts.plan")

mkdir -p "$work/tree" "$work/bdf" "$work/shots" "$work/fonts"
git -C "$root" archive HEAD | tar -x -C "$work/tree"
cmake -S "$work/tree" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DORBISTO_TESTS=OFF \
  -DORBISTO_WINDOW=OFF >/dev/null
cmake --build "$work/build" --target fontconv -j8 >/dev/null
for stem in $(sed -n 's/^source \([^ ]*\)\.bdf.*/\1/p' "${plans[@]}" | sort -u); do
  pcf2bdf -o "$work/bdf/$stem.bdf" "/usr/share/fonts/X11/misc/$stem.pcf.gz"
done

shoot() {  # shoot NAME KEYS
  local dat
  dat=$(mktemp -d -p "$work")
  printf '%s\n' "$2" >"$dat/keys"
  (cd "$work/tree/data" && env TZ=UTC ORBISTO_VIDEO=headless ORBISTO_CLOCK="2024-06-15 12:00:00" \
    ORBISTO_DAT_DIR="$dat" ORBISTO_SYS_DIR="$work/tree/data" ORBISTO_READOUT="$dat/readout" \
    ORBISTO_KEYS="$dat/keys" "$work/build/src/app/orbisto" >/dev/null 2>&1) || true
}

names=()
for plan in "${plans[@]}"; do
  name=$(basename "$plan" .plan)
  names+=("$name")
  "$work/build/tools/fontconv/fontconv" "$plan" "$work/bdf" "$work/fonts/$name.cpp" 2>/dev/null
  cp "$work/fonts/$name.cpp" "$work/tree/src/platform/screen/font_data.cpp"
  cmake --build "$work/build" --target orbisto -j8 >/dev/null
  shoot "$name" "F8 \"paris\" F1 \"tokyo\" F2 F4 Down Down shot $work/shots/$name-list.png F10"
  shoot "$name" "F8 \"new york\" F7 Tab Tab shot $work/shots/$name-sun.png Esc F10"
  grep -m1 '^# caption:' "$plan" | sed 's/^# caption: *//' >"$work/shots/$name.caption"
done
mkdir -p "$(dirname "$out")"
python3 "$root/tools/fontconv/sheet.py" "$work/shots" "$work/fonts" "$out" "${names[@]}"
echo "wrote $out"
