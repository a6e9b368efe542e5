#!/usr/bin/env bash
# Mutation sampling: how many small faults of the kind a real bug makes would the suite miss?
#
#   bash scripts/mutants.sh [N] [--seed S] [--jobs J] [--timeout SECONDS] [--keep]
#
# Takes N (default 40) single changes sampled from the sources under src/ (a comparison flipped,
# a bound moved by one, a statement dropped, two operands or the two arms of a ?: swapped, + made
# -, && made || and back, an integer constant raised by one), and for each one in turn, on a
# scratch copy of the working tree (never the tree itself): applies it, builds (incrementally),
# runs the whole suite with ctest and puts the file back. A change the build refuses is "not
# viable"; a failing, crashing or hanging suite (each test has --timeout seconds, default 120)
# has "caught" it; a suite that passes lets it "survive". The survivors are printed at the end
# with file:line and the line before and after. The same seed (default 1) picks the same changes
# from the same sources, so a run can be repeated. Takes minutes: for developers, not for CI.
set -euo pipefail
cd "$(dirname "$0")/.."

count=40
seed=1
jobs=8
timeout=120
keep=0
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --timeout) timeout="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    [0-9]*) count="$1"; shift ;;
    *) echo "mutants.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
done

scratch=$(mktemp -d /tmp/orbisto-mutants.XXXXXX)
finish() {
  if [ "$keep" = 1 ]; then echo "scratch copy kept in $scratch"; else rm -rf "$scratch"; fi
}
trap finish EXIT

# The working tree as it is now (uncommitted changes and new files included), without builds.
git ls-files -z --cached --others --exclude-standard | tar -c --null -T - -f - | tar -x -C "$scratch" -f -
cd "$scratch"

build() { cmake --build build -j "$jobs" > build.log 2>&1; }
suite() {
  # A hang is a catch: each test has its own time limit, the whole run a generous one. A test that
  # fails is run again (up to three times in all), so that a window test upset by a loaded machine
  # is not taken for a catch.
  timeout $((timeout * 6)) env TZ=UTC ctest --test-dir build -j "$jobs" --timeout "$timeout" \
    --repeat until-pass:3 --stop-on-failure > suite.log 2>&1
}

echo "== building the unchanged copy in $scratch"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > build.log 2>&1
build || { tail -30 build.log; echo "mutants.sh: the unchanged sources do not build" >&2; exit 1; }
suite || { tail -30 suite.log; echo "mutants.sh: the unchanged suite fails; mend it first" >&2; exit 1; }

# The candidate changes, sampled with the seed: "file<TAB>line<TAB>kind<TAB>new line" each.
python3 - "$seed" "$count" > mutants.list <<'EOF'
import glob, random, re, sys

seed, count = int(sys.argv[1]), int(sys.argv[2])
# Generated data tables are no code a test could miss; the browser backend is built by
# emscripten alone, never by this build.
skip = {"src/platform/screen/font_data.cpp", "src/platform/backends/web.cpp"}
files = sorted(f for f in glob.glob("src/**/*.cpp", recursive=True) if f not in skip)

def code_mask(line):
    """The line with string and character literals and // comments blanked out."""
    out, i, quote = [], 0, None
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                out.append("  "); i += 2; continue
            out.append(" " if c != quote else c)
            if c == quote: quote = None
        elif c in "\"'":
            quote = c; out.append(c)
        elif line.startswith("//", i):
            out.append(" " * (len(line) - i)); break
        else:
            out.append(c)
        i += 1
    return "".join(out)[:len(line)]

token = r"[A-Za-z_][\w.]*(?:\(\))?|\d+(?:\.\d+)?f?"
kinds = []
def add(path, number, kind, line, start, end, text):
    kinds.append((path, number, kind, line[:start] + text + line[end:]))

for path in files:
    lines = open(path, encoding="utf-8", errors="replace").read().split("\n")
    in_block = False
    previous = ""
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        if in_block:
            if "*/" in stripped: in_block = False
            continue
        if stripped.startswith("/*"):
            in_block = "*/" not in stripped; continue
        if not stripped or stripped.startswith(("#", "//", "static_assert", "template")):
            continue
        code = code_mask(line)
        # Comparisons: flipped, and their bound moved by one. Shifts, templates, -> and
        # stream operators are left alone.
        for m in re.finditer(r"(?<![<>=!\-])(<=|>=|<|>|==|!=)(?![<>=])", code):
            op = m.group(1)
            if op in "<>" and not (code[m.start() - 1:m.start()] == " " and
                                   code[m.end():m.end() + 1] == " "):
                continue
            flip = {"<": ">=", ">": "<=", "<=": ">", ">=": "<", "==": "!=", "!=": "=="}[op]
            add(path, number, "comparison flipped", line, m.start(), m.end(), flip)
            bound = {"<": "<=", "<=": "<", ">": ">=", ">=": ">"}.get(op)
            if bound:
                add(path, number, "bound off by one", line, m.start(), m.end(), bound)
        for m in re.finditer(r"&&|\|\|", code):
            add(path, number, "&& and || exchanged", line, m.start(), m.end(),
                "||" if m.group() == "&&" else "&&")
        for m in re.finditer(r"(?<=\s)\+(=?)(?=\s)", code):
            add(path, number, "+ to -", line, m.start(), m.end(), "-" + m.group(1))
        # Operands of - and / swapped, the two arms of ?: swapped.
        for m in re.finditer(r"(?<![\w.])(" + token + r") ([-/]) (" + token + r")(?![\w.(\[])", code):
            if m.group(1) != m.group(3):
                add(path, number, "operands swapped", line, m.start(), m.end(),
                    m.group(3) + " " + m.group(2) + " " + m.group(1))
        for m in re.finditer(r"\? (" + token + r") : (" + token + r")(?![\w.(\[])", code):
            if m.group(1) != m.group(2):
                add(path, number, "?: arms swapped", line, m.start(), m.end(),
                    "? " + m.group(2) + " : " + m.group(1))
        for m in re.finditer(r"(?<![\w.])(0x[0-9A-Fa-f]+|\d+)(?![\w.])", code):
            text = m.group(1)
            value = int(text, 16) if text.startswith("0x") else int(text)
            new = hex(value + 1) if text.startswith("0x") else str(value + 1)
            add(path, number, "constant +1", line, m.start(), m.end(), new)
        # A whole statement on one line, dropped: not a declaration's only line, not the body of
        # a braceless if/else/for/while (that would move the next statement into it).
        prev = code_mask(previous).rstrip()
        if (code.rstrip().endswith(";") and code.count("(") == code.count(")") and
                not re.search(r"[{}]", code) and not prev.endswith((")", "else", ",", "(", "=",
                "+", "-", "*", "/", "&&", "||", "?", ":", "<<", "return")) and
                not re.match(r"\s*(return|break|continue|case|default|using|namespace|typedef|"
                             r"const|constexpr|static|extern|struct|enum|class|auto|int|"
                             r"unsigned|char|bool|float|double|long|short|std::|uint|int\d)",
                             code) and not stripped.startswith(("}", "{"))):
            indent = line[:len(line) - len(line.lstrip())]
            kinds.append((path, number, "statement dropped", indent + ";"))
        if stripped: previous = line

random.Random(seed).shuffle(kinds)
for path, number, kind, new in kinds[:count]:
    print(f"{path}\t{number}\t{kind}\t{new}")
EOF

total=$(wc -l < mutants.list)
echo "== $total changes (seed $seed)"
caught=0; survived=0; unviable=0; k=0
: > survivors.txt
while IFS=$'\t' read -r file line kind new; do
  k=$((k + 1))
  cp "$file" "$file.orig"
  old=$(sed -n "${line}p" "$file")
  NEW="$new" LINE="$line" python3 -c '
import os, sys
path = sys.argv[1]
lines = open(path, encoding="utf-8", errors="surrogateescape").read().split("\n")
lines[int(os.environ["LINE"]) - 1] = os.environ["NEW"]
open(path, "w", encoding="utf-8", errors="surrogateescape").write("\n".join(lines))' "$file"
  if ! build; then
    verdict="not viable"; unviable=$((unviable + 1))
  elif suite; then
    verdict="SURVIVED"; survived=$((survived + 1))
    printf '%s:%s  %s\n    - %s\n    + %s\n' "$file" "$line" "$kind" "$(echo "$old" | sed 's/^ *//')" \
      "$(echo "$new" | sed 's/^ *//')" >> survivors.txt
  else
    verdict="caught"; caught=$((caught + 1))
  fi
  printf '[%d/%d] %-10s %s:%s  %s\n' "$k" "$total" "$verdict" "$file" "$line" "$kind"
  # Back to the original text with a fresh time, so the next build compiles it again.
  mv "$file.orig" "$file"
  touch "$file"
done < mutants.list

echo
echo "== caught $caught, survived $survived, not viable $unviable (seed $seed)"
if [ "$survived" -gt 0 ]; then
  echo "== survivors: each an equivalent change or a fault no test sees"
  cat survivors.txt
fi
