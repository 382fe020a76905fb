#!/usr/bin/env bash
# The floors of the tree, lowest first. A file may include files of its own
# floor and of the floors below it, never of one above: the library knows
# nothing of the engine, the engine nothing of the chapters, and none of
# them anything of the tools or the tests. This builds the import graph
# from the #include "..." lines of every C++ source and header of the tree
# and fails, naming the file, the line and the include, on every arrow up
# (and on an include that names no file of the tree); else it prints each
# floor with the floors below it that it uses.
#
#   tools/floors.sh [TREE]      (the tree this script is in by default)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# <floor> <name> <folders or files>...: the longest folder or file that
# begins a path places it; a *_test.cpp stands on the tests' floor wherever
# it is. A new top folder of C++ code gets its line here.
floors='
1 platform platform/
2 gfxlib gfxlib/
3 engine/data engine/data/
4 engine/pic engine/pic/
5 engine/scene engine/scene/
6 engine/menu engine/menu/
7 engine/site+battle engine/site/ engine/battle/
8 chapters/frame chapters/frame/ chapters/programs.h
9 chapters/programs chapters/
10 chapters/hub chapters/hub/
11 launcher launcher/
12 host host/
13 tools tools/
14 tests tests/
'

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c' '*.cpp.in' | sort -u)
else
  files=$(find . \( -name 'build*' -o -path '*/.*' \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \
    -o -name '*.c' -o -name '*.cpp.in' \) -print | sed 's|^\./||' | sort)
fi
# A file git still lists but the working tree no longer has (a move not yet
# committed) is left out.
existing=()
while IFS= read -r f; do
  [ -n "$f" ] && [ -f "$f" ] && existing+=("$f")
done <<<"$files"
[ ${#existing[@]} -gt 0 ] || { echo "floors: no C++ files found" >&2; exit 1; }

awk -v floors="$floors" '
function floorof(path,    i, best, bl) {
  if (path ~ /_test\.cpp$/) return testsfloor
  best = 0; bl = 0
  for (i = 1; i <= nplaces; i++)
    if (substr(path, 1, length(place[i])) == place[i] && length(place[i]) > bl) {
      bl = length(place[i]); best = placefloor[i]
    }
  return best
}
BEGIN {
  n = split(floors, lines, "\n")
  nfloors = 0; nplaces = 0
  for (i = 1; i <= n; i++) {
    m = split(lines[i], w, " ")
    if (m < 3) continue
    fl = w[1] + 0
    name[fl] = w[2]
    if (fl > nfloors) nfloors = fl
    if (w[2] == "tests") testsfloor = fl
    for (j = 3; j <= m; j++) { place[++nplaces] = w[j]; placefloor[nplaces] = fl }
  }
  for (i = 1; i < ARGC; i++) {
    known[ARGV[i]] = 1
    f = floorof(ARGV[i])
    if (!f) { printf "floors: %s stands on no floor: give its folder a line in tools/floors.sh\n", ARGV[i]; up++ }
    count[f]++
  }
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
  inc = $0
  sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", inc)
  sub(/".*/, "", inc)
  includes++
  if (!(inc in known)) {
    printf "floors: %s:%d: #include \"%s\" names no file of the tree (includes are written from the top folder)\n", FILENAME, FNR, inc
    up++
    next
  }
  from = floorof(FILENAME); to = floorof(inc)
  if (!from || !to) next
  if (to > from) {
    printf "floors: %s:%d: #include \"%s\" is an arrow up, from %s (floor %d) to %s (floor %d)\n", FILENAME, FNR, inc, name[from], from, name[to], to
    up++
  } else if (to < from) {
    uses[from, to] = 1
  }
}
END {
  if (up) { printf "floors: %d fault(s)\n", up; exit 1 }
  printf "floors: %d files, %d includes, no arrow up\n", ARGC - 1, includes
  for (f = 1; f <= nfloors; f++) {
    s = ""
    for (t = f - 1; t >= 1; t--) if ((f, t) in uses) s = s " " name[t]
    printf "  %2d %-20s %4d files%s\n", f, name[f], count[f], s == "" ? "" : "  uses" s
  }
}
' "${existing[@]}"
