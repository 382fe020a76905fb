#!/usr/bin/env bash
# What playing in the window costs: runs the front end over a small program
# in four situations and measures, from /proc, the processor time and the
# wake-ups of the front end and of the program separately over a stretch of
# steady play (after a second and a half of start-up), and the front end's
# resident memory:
#   hold    a talk scene holding its picture: a song playing, holds of 9
#           units one after another (also prints how many ticks 100 pacing
#           waits of each kind took on the wall clock)
#   hold0   the same without a song
#   menu    a menu waiting for input: keyboard and mouse polled, a still
#           picture
#   still   the clock polled through the keyboard, a still picture
#   cycle   the same, a colour changed every 50 ms (frames to present)
# For comparison the hold is also run on its own, headless.
#
#   tools/bench-frontend.sh [build folder] [seconds]
#
# Without a display it runs under xvfb-run; the audio device is SDL's dummy
# driver unless BENCH_AUDIO=real (the dummy driver still calls for samples,
# so the FM synthesis is measured too).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
secs=${2:-10}
mirel=$(realpath "$build/mirel")
chain=$build/tests/frontend/chain/FECHAIN.bin
if [[ ! -x $mirel || ! -x $chain ]]; then
  echo "build first: ninja -C $build mirel fechain" >&2
  exit 1
fi
work=$(mktemp -d)
fe=
cleanup() {
  if [[ -n $fe ]]; then kill "$fe" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
ln -s "$(realpath "$chain")" "$work/FECHAIN.bin"
for f in ADLIB.DRV MIREL.MUS; do ln -s "$(realpath "$build/game/$f")" "$work/$f"; done

[[ ${BENCH_AUDIO:-} == real ]] || export SDL_AUDIODRIVER=dummy
run=()
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
hz=$(getconf CLK_TCK)
warm=1.5

# Processor ticks (user + system) of a process, all its threads.
cpu() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
# Context switches (the times it went to sleep or was put off), all threads.
wakes() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^voluntary_ctxt_switches|^nonvoluntary_ctxt_switches/ {n += $2} END {print n + 0}'
}
rss() { awk '/^VmRSS/ {printf "%.1f MiB", $2 / 1024}' "/proc/$1/status" 2>/dev/null; }
pct() { awk -v d="$1" -v hz="$hz" -v s="$secs" 'BEGIN {printf "%.2f%%", 100 * d / hz / s}'; }
rate() { awk -v d="$1" -v s="$secs" 'BEGIN {printf "%.0f", d / s}'; }

# The front end's own process (below xvfb-run, when it is used).
find_fe() {
  local p
  for p in $(pgrep -f -- "--data $work" || true); do
    if [[ $(readlink "/proc/$p/exe" 2>/dev/null) == "$mirel" ]]; then echo "$p"; return; fi
  done
}

measure() {
  local what=$1 stage=$2 extra=${3:-}
  local ms=$(((secs + 4) * 1000))
  "${run[@]}" "$mirel" --data "$work" --scale 3 --start "FECHAIN.bin $stage $ms $extra" \
    > "$work/out.txt" 2> "$work/err.txt" &
  local launcher=$!
  fe=
  for _ in $(seq 100); do
    fe=$(find_fe)
    [[ -n $fe ]] && break
    sleep 0.05
  done
  sleep "$warm"
  local prog
  prog=$(pgrep -P "$fe" | head -n 1 || true)
  if [[ -z $fe || -z $prog ]]; then
    echo "$what: the front end or the program did not start" >&2
    cat "$work/err.txt" >&2
    wait "$launcher" || true
    return
  fi
  local fc0 pc0 fw0 pw0 fc1 pc1 fw1 pw1 mem
  fc0=$(cpu "$fe") pc0=$(cpu "$prog") fw0=$(wakes "$fe") pw0=$(wakes "$prog")
  sleep "$secs"
  fc1=$(cpu "$fe") pc1=$(cpu "$prog") fw1=$(wakes "$fe") pw1=$(wakes "$prog")
  mem=$(rss "$fe")
  wait "$launcher" || true
  fe=
  local both=$((fc1 - fc0 + pc1 - pc0))
  printf '%-6s front end %s (%s wake-ups/s, %s resident), program %s (%s wake-ups/s), together %s\n' \
    "$what" "$(pct $((fc1 - fc0)))" "$(rate $((fw1 - fw0)))" "$mem" \
    "$(pct $((pc1 - pc0)))" "$(rate $((pw1 - pw0)))" "$(pct $both)"
  grep -E '^  [0-9]+ x ' "$work/err.txt" || true
}

echo "over ${secs} s of steady play, % of one core:"
measure hold hold
measure hold0 hold silent
measure menu menu
measure still bench 0
measure cycle bench 50

echo "the hold alone, headless:"
(cd "$work" && /usr/bin/time -f "  %e s elapsed, %U s user, %S s system, %P of one core" \
  ./FECHAIN.bin hold $((secs * 1000)))
