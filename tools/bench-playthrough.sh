#!/usr/bin/env bash
# The whole game as the playthrough test plays it (tests/playthrough/
# road.script, the launcher started with -K, the virtual clock), run a few
# times in a scratch copy of the game folder. Reports the wall time of the
# whole run, the game time it stands for (every program's clock added up:
# what a player at the keyboard would sit through), how many times faster
# than that it runs, the time of each hand-over (from one program's exec to
# the next program's main, to its first change of the display and to the
# first picture on the screen; and from the last change of the display
# before the exec, which takes in the state written), and each program's
# peak resident memory. Figures from the MIREL_CHAIN_LOG records. The floor
# they stand against is measured in the same run: a tiny static C program
# that execs itself, from the exec to its main.
#
#   tools/bench-playthrough.sh [build folder] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
script=$(realpath tests/playthrough/road.script)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The floor: a bare exec, a static C program execing itself 200 times; each
# hop prints the time from its exec to its main in nanoseconds.
cat > "$work/hop.c" <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
static long long Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}
int main(int argc, char** argv) {
  long long now = Now();
  if (argc < 3) return 1;
  int left = atoi(argv[1]);
  if (argv[2][0] != '-') printf("%lld\n", now - atoll(argv[2]));
  fflush(stdout);
  if (left <= 0) return 0;
  char n[16], t[32];
  snprintf(n, sizeof n, "%d", left - 1);
  snprintf(t, sizeof t, "%lld", Now());
  execl(argv[0], argv[0], n, t, (char*)0);
  return 1;
}
C
cc -O2 -static -o "$work/hop" "$work/hop.c"
for ((r = 1; r <= runs; ++r)); do
  "$work/hop" 200 - > "$work/hop$r"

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
tomain, mainframe, topicture, hop = [], [], [], []
def at(path):
    try:
        return dict(tuple(map(int, l.split())) for l in open(path))
    except FileNotFoundError:
        return {}
for r in range(1, runs + 1):
    d = f"{work}/run{r}"
    hop += [int(l) / 1e6 for l in open(f"{work}/hop{r}")]
    walls.append(int(open(f"{d}/wall_us").read()) / 1e6)
    starts = [l.rstrip("\n").split("\t") for l in open(f"{d}/chain.log")]
    frames = at(f"{d}/frames.log")
    mains = at(f"{d}/starts.log")
    pictures = at(f"{d}/seen.log")
    end = open(f"{d}/end.log").read().split("\n")[0].split("\t")
    names = ["MIREL.bin"] + [s[0].split()[0] for s in starts]
    game_ms = sum(int(s[1]) for s in starts) + int(end[1])
    games.append(game_ms / 1000)
    for i, s in enumerate(starts, 1):
        if i in mains:
            tomain.append((mains[i] - int(s[2])) / 1e6)
            if i in frames:
                mainframe.append((frames[i] - mains[i]) / 1e6)
        if i in pictures:
            topicture.append((pictures[i] - int(s[2])) / 1e6)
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
def line(what, v):
    if v:
        v = sorted(v)
        print(f"{what}: median {statistics.median(v):.3f} ms, 90th {v[int(len(v) * 0.9)]:.3f} ms, max {v[-1]:.3f} ms")
line("floor, a bare exec of a tiny static C program to its main", hop)
line("hand-over, exec to the next program's main", tomain)
line("hand-over, the next program's main to its first display change", mainframe)
line("hand-over, exec to the next program's first display change", hand)
line("hand-over, exec to the first picture the player sees", topicture)
line("hand-over as the player sees it, one program's last display change to the next's first (the state "
     "written, the exec, the start-up)", seen)
print("peak resident memory per program (KiB):")
for n in sorted(rss):
    print(f"  {n:10} {rss[n]}")
PY
