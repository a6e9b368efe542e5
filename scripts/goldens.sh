#!/usr/bin/env bash
# Regenerates every golden picture into a scratch folder and lists the ones that changed.
#
#   bash scripts/goldens.sh [preset]        (preset: default unless given)
#
# Builds with the preset and runs the whole suite with ORBISTO_GOLDEN_OUT set, so that every
# golden check writes the picture this build draws into build/<preset>/goldens/new/ instead of
# comparing it; the committed goldens under tests/data/ are not touched. Then each new picture is
# compared with its committed golden, and for each one that changed a review picture
# old | new | diff is written to build/<preset>/goldens/review/ (at 1x and at 2x).
#
# Exit status: 0 when no golden changed, 1 when one did (or one is new, or a golden check wrote no
# picture), 2 when the suite failed for another reason.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
build="build/$preset"
scratch="$build/goldens"

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" >/dev/null

rm -rf "$scratch"
mkdir -p "$scratch/new" "$scratch/review"
suite_ok=1
ORBISTO_GOLDEN_OUT="$PWD/$scratch/new" ctest --preset "$preset" >"$scratch/ctest.log" 2>&1 ||
  suite_ok=0

tool="$build/tests/golden_diff"
changed=() added=() missing=()
while IFS= read -r golden; do
  rel="${golden#tests/data/}"
  new="$scratch/new/$rel"
  if [ ! -f "$new" ]; then
    missing+=("$rel")
    continue
  fi
  review="$scratch/review/${rel%.png}"
  mkdir -p "$(dirname "$review")"
  status=0
  what="$("$tool" "$golden" "$new" "$review.png")" || status=$?
  case $status in
    0) ;;
    1) "$tool" --scale 2 "$golden" "$new" "$review@2x.png" >/dev/null || true
       changed+=("$rel: $what") ;;
    *) echo "goldens: cannot compare $golden with $new" >&2; exit 2 ;;
  esac
done < <(find tests/data -name '*.png' | sort)
find "$scratch/review" -mindepth 1 -type d -empty -delete

while IFS= read -r new; do
  rel="${new#"$scratch"/new/}"
  [ -f "tests/data/$rel" ] || added+=("$rel")
done < <(find "$scratch/new" -name '*.png' | sort)

if [ ${#changed[@]} -eq 0 ] && [ ${#added[@]} -eq 0 ] && [ ${#missing[@]} -eq 0 ]; then
  echo "no golden changed"
else
  if [ ${#changed[@]} -gt 0 ]; then
    echo "changed goldens (old | new | diff in $scratch/review/<name>.png and <name>@2x.png):"
    printf '  %s\n' "${changed[@]}"
  fi
  if [ ${#added[@]} -gt 0 ]; then
    echo "new pictures without a committed golden (in $scratch/new/):"
    printf '  %s\n' "${added[@]}"
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "goldens whose check wrote no picture (a test failed before it, or the golden is unused):"
    printf '  %s\n' "${missing[@]}"
  fi
  echo "to accept one after looking at it: cp $scratch/new/<name>.png tests/data/<name>.png"
fi
if [ $suite_ok -eq 0 ]; then
  echo "the suite failed apart from the goldens; see $scratch/ctest.log" >&2
  exit 2
fi
if [ ${#changed[@]} -gt 0 ] || [ ${#added[@]} -gt 0 ] || [ ${#missing[@]} -gt 0 ]; then exit 1; fi
exit 0
