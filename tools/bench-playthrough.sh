#!/usr/bin/env bash
# The whole game as the playthrough test plays it (tests/playthrough/
# road.script, the launcher started with -K, the virtual clock), run a few
# times in a scratch copy of the game folder. Reports the wall time of the
# whole run, the game time it stands for (every program's clock added up:
# what a player at the keyboard would sit through), how many times faster
# than that it runs, the time of each hand-over (from one program's exec to
# the next program's first change of the display, and from its last change
# of the display, which takes in the state written before the exec), and
# each program's peak resident memory. Figures from the MIREL_CHAIN_LOG
# records.
#
#   tools/bench-playthrough.sh [build folder] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
script=$(realpath tests/playthrough/road.script)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((r = 1; r <= runs; ++r)); do
  rm -rf "$work/game" && cp -r "$build/game" "$work/game" && mkdir "$work/game/log"
  start=$(date +%s%N)
  (cd "$work/game" && MIREL_VIRTUAL_CLOCK=1 MIREL_INPUT_SCRIPT="$script" MIREL_CHAIN_LOG="$work/game/log" \
     ./MIREL.bin -K >/dev/null 2>&1) || { echo "run $r: the chain ended with exit code $?" >&2; exit 1; }
  end=$(date +%s%N)
  mkdir -p "$work/run$r" && cp "$work/game/log/"*.log "$work/run$r/"
  echo $(( (end - start) / 1000 )) > "$work/run$r/wall_us"
done
python3 - "$work" "$runs" <<'PY'
import sys, statistics
work, runs = sys.argv[1], int(sys.argv[2])
walls, games, hand, seen, rss = [], [], [], [], {}
for r in range(1, runs + 1):
    d = f"{work}/run{r}"
    walls.append(int(open(f"{d}/wall_us").read()) / 1e6)
    starts = [l.rstrip("\n").split("\t") for l in open(f"{d}/chain.log")]
    frames = dict(tuple(map(int, l.split())) for l in open(f"{d}/frames.log"))
    end = open(f"{d}/end.log").read().split("\n")[0].split("\t")
    names = ["MIREL.bin"] + [s[0].split()[0] for s in starts]
    game_ms = sum(int(s[1]) for s in starts) + int(end[1])
    games.append(game_ms / 1000)
    for i, s in enumerate(starts, 1):
        if i in frames:
            hand.append((frames[i] - int(s[2])) / 1e6)
            if int(s[4]):
                seen.append((frames[i] - int(s[4])) / 1e6)
        rss[names[i - 1]] = max(rss.get(names[i - 1], 0), int(s[3]))
    rss[names[-1]] = max(rss.get(names[-1], 0), int(end[3]))
    programs = len(starts) + 1
w, g = statistics.median(walls), statistics.median(games)
print(f"runs {runs}, programs started in one run {programs}")
print(f"wall time of the whole run: median {w:.3f} s, best {min(walls):.3f} s")
print(f"game time it stands for: {g:.0f} s ({g / 60:.1f} min); {g / w:.0f}x real time")
print(f"hand-over, exec to the next program's first display change: median {statistics.median(hand):.2f} ms, "
      f"90th {sorted(hand)[int(len(hand) * 0.9)]:.2f} ms, max {max(hand):.2f} ms")
print(f"hand-over as the player sees it, one program's last display change to the next's first (the state "
      f"written, the exec, the start-up): median {statistics.median(seen):.2f} ms, "
      f"90th {sorted(seen)[int(len(seen) * 0.9)]:.2f} ms, max {max(seen):.2f} ms")
print("peak resident memory per program (KiB):")
for n in sorted(rss):
    print(f"  {n:10} {rss[n]}")
PY
