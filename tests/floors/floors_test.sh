#!/usr/bin/env bash
# tools/floors.sh on small trees made here, one a case: the files of the
# tree (path, then the include it holds, "-" for none), whether the script
# passes, and a line its output must hold.
set -uo pipefail
floors=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# check NAME PASSES EXPECTED FILE:INCLUDE...
check() {
  local name=$1 passes=$2 expected=$3
  shift 3
  local tree="$work/$name"
  mkdir -p "$tree"
  for entry in "$@"; do
    local file=${entry%%:*} inc=${entry#*:}
    mkdir -p "$tree/$(dirname "$file")"
    printf '// a file of the case\n' >"$tree/$file"
    [ "$inc" = - ] || printf '#include "%s"\n' "$inc" >>"$tree/$file"
  done
  local out rc
  out=$("$floors" "$tree" 2>&1)
  rc=$?
  if { [ "$passes" = yes ] && [ $rc -ne 0 ]; } || { [ "$passes" = no ] && [ $rc -eq 0 ]; }; then
    echo "FAIL $name: exit code $rc"; echo "$out"; failed=1
  elif ! grep -qF -- "$expected" <<<"$out"; then
    echo "FAIL $name: no line \"$expected\" in:"; echo "$out"; failed=1
  fi
}

check down yes "no arrow up" \
  gfxlib/draw.h:platform/dos.h platform/dos.h:- engine/pic/pic.cpp:gfxlib/draw.h
check sideways yes "no arrow up" \
  engine/site/site.h:engine/battle/battle.h engine/battle/battle.h:- chapters/battle1/a.h:chapters/story1/b.h \
  chapters/story1/b.h:-
check up no 'floors: gfxlib/draw.h:2: #include "engine/data/stg.h" is an arrow up, from gfxlib (floor 2) to engine/data (floor 3)' \
  gfxlib/draw.h:engine/data/stg.h engine/data/stg.h:-
check fixture_in_a_library no 'floors: engine/scene/scene_fixture.h:2: #include "tests/support/gfx.h" is an arrow up' \
  engine/scene/scene_fixture.h:tests/support/gfx.h tests/support/gfx.h:-
check a_test_beside_the_code yes "no arrow up" \
  gfxlib/draw_test.cpp:tests/support/gfx.h tests/support/gfx.h:-
check hub_below_program no 'floors: chapters/hub/hub.cpp:2: #include "launcher/launcher.h" is an arrow up' \
  chapters/hub/hub.cpp:launcher/launcher.h launcher/launcher.h:-
check program_to_hub yes "no arrow up" \
  chapters/hub/hub.cpp:chapters/frame/frame.h chapters/frame/frame.h:- chapters/battle1/main.cpp:chapters/programs.h \
  chapters/programs.h:-
check frame_to_program no 'floors: chapters/frame/frame.cpp:2: #include "chapters/battle1/script.h" is an arrow up' \
  chapters/frame/frame.cpp:chapters/battle1/script.h chapters/battle1/script.h:-
check no_floor no 'floors: extra/x.cpp stands on no floor' extra/x.cpp:-
check no_such_file no 'floors: gfxlib/draw.cpp:2: #include "gfxlib/gone.h" names no file of the tree' gfxlib/draw.cpp:gfxlib/gone.h
exit $failed
