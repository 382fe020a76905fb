#!/usr/bin/env bash
# CPU cost of playing in the window: runs the front end for a while over a
# program that waits on the clock (polling the keyboard the way the game's
# loops do), once changing its palette 20 times a second and once with a
# still picture, and prints what
# /usr/bin/time measured for the front end and the program together. For
# comparison the same program is timed on its own, headless.
#
#   tools/bench-frontend.sh [build folder] [seconds]
#
# Without a display it runs under xvfb-run; the audio device is SDL's dummy
# driver unless BENCH_AUDIO=real, so the Nuked OPL synthesis is measured too
# (the dummy driver still calls for samples).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
secs=${2:-10}
mirel=$build/mirel
chain=$build/tests/frontend/chain/FECHAIN.bin
if [[ ! -x $mirel || ! -x $chain ]]; then
  echo "build first: ninja -C $build mirel fechain" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$(realpath "$chain")" "$work/FECHAIN.bin"
ms=$((secs * 1000))
fmt='%e s elapsed, %U s user, %S s system, %P of one core'

[[ ${BENCH_AUDIO:-} == real ]] || export SDL_AUDIODRIVER=dummy
run=()
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

for cycle in 50 0; do
  if [[ $cycle == 0 ]]; then what="a still picture"; else what="a colour change every ${cycle} ms"; fi
  echo "front end + program, ${secs} s, ${what}:"
  "${run[@]}" /usr/bin/time -f "  $fmt" "$(realpath "$mirel")" --data "$work" --scale 3 \
    --start "FECHAIN.bin bench $ms $cycle"
done
echo "program alone, headless, ${secs} s:"
(cd "$work" && /usr/bin/time -f "  $fmt" ./FECHAIN.bin bench "$ms")
