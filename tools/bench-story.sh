#!/usr/bin/env bash
# Every branch of the seven story programs, headless on the virtual clock:
# for each, the demo state written by demostate into a scratch copy of the
# game folder, the program run five times, and the best and the median wall
# time of one run (the walk, every scene and the hand-over; the hub is a
# stand-in that ends at once).
#
#   tools/bench-story.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
demostate=$(realpath "$build/tools/demostate/demostate")
content=$(realpath content)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/game/* "$work"/
cd "$work"
printf '#!/bin/sh\nexit 0\n' > BASE.bin
chmod +x BASE.bin
branches=(
  "story1 65/22" "story1 65/24" "story1 85/25"
  "story2 43/17" "story2 54/18"
  "story3 117/8" "story3 36/10" "story3 40/12" "story3 52/15" "story3 50/16"
  "story4 9/0" "story4 9/1 e1" "story4 14/0" "story4 14/2" "story4 23/4"
  "story5 110/32"
  "vunk 46/14" "vunk 106/29"
  "story6 22/5" "story6 26/6"
)
printf '%-18s %9s %9s\n' branch best_ms median_ms
for b in "${branches[@]}"; do
  # shellcheck disable=SC2086
  line=$("$demostate" "$content" . $b)
  cp MIREL.STG MIREL.STG.demo
  times=()
  for _ in 1 2 3 4 5; do
    cp MIREL.STG.demo MIREL.STG
    # shellcheck disable=SC2086
    t0=$(date +%s%N)
    MIREL_VIRTUAL_CLOCK=1 ./$line >/dev/null 2>&1 || { echo "$b: exit code $?" >&2; exit 1; }
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000000)))
  done
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  printf '%-18s %9s %9s\n' "$b" "${sorted[0]}" "${sorted[2]}"
done
