#!/usr/bin/env python3
"""Damaged game folders, played and checked.

For every data file of the built game folder (everything but the programs),
makes damaged copies (bit flips, cuts, zeroed ranges, swapped ranges, in
turn), and for each copy runs mirel-check on the folder and then the whole
playthrough headless: `MIREL.bin -K` with tests/playthrough/road.script on
the virtual clock, with a timeout for hangs. Prints a table per file:

  runs     damaged copies made
  clean    the game played to the finale, on the road of the undamaged run
  msg      the game refused with a message (the chain ended early, or with a
           non-zero exit code, and something was printed)
  silent   the game refused without a word
  crash    a program died by a signal or a sanitizer reported a fault
  hang     the run did not end before the timeout
  strayed  the game left the road: the programs it started (MIREL_CHAIN_LOG's
           chain.log) differ from the undamaged run's
  miss     check misses: the game refused, crashed, hung or strayed, yet
           mirel-check called the folder clean
  named    the folders mirel-check named faults in (the game's end aside:
           damage the game never reads is named too)

and, below it, every check miss with its damage (and what the game printed
last) so it can be made again by hand. The same seed makes the same damage.

  tools/damage-campaign.py [--build DIR] [--seed N] [--per-file N] [--jobs N]
                           [--timeout S] [--files NAME,...] [--log FILE]

Defaults: build/, seed 1, 60 copies a file, 6 jobs (the machine is shared:
never more), 20 s a run. The sanitizer build works too (--build build-asan;
slower, and it tells crashes that do not end in a signal). --log writes one
line a run (file, damage, outcome, check result, last message) as TSV.
"""
import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT = os.path.join(ROOT, "tests", "playthrough", "road.script")
SANITIZER = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "ERROR: UndefinedBehavior")
KINDS = ("flip", "cut", "zero", "swap")
OUTCOMES = ("clean", "msg", "silent", "crash", "hang", "strayed")


def damage(data, kind, rng):
    """The damaged bytes and a description that makes them again."""
    b = bytearray(data)
    n = len(b)
    if n == 0:
        return bytes(b), "empty file kept"
    if kind == "flip":
        bits = [rng.randrange(n * 8) for _ in range(rng.randint(1, 4))]
        for bit in bits:
            b[bit // 8] ^= 1 << (bit % 8)
        return bytes(b), "flip bits " + ",".join(f"{x // 8}.{x % 8}" for x in bits)
    if kind == "cut":
        keep = rng.randrange(n)
        return bytes(b[:keep]), f"cut to {keep} of {n} bytes"
    if kind == "zero":
        length = min(n, rng.randint(1, 256))
        at = rng.randrange(n - length + 1)
        b[at:at + length] = bytes(length)
        return bytes(b), f"zero bytes {at}-{at + length - 1}"
    length = min(n // 2, rng.randint(1, 64))
    if length == 0:
        return bytes(b), "file too short to swap"
    a = rng.randrange(n - 2 * length + 1)
    c = rng.randrange(a + length, n - length + 1)
    b[a:a + length], b[c:c + length] = b[c:c + length], b[a:a + length]
    return bytes(b), f"swap bytes {a}-{a + length - 1} with {c}-{c + length - 1}"


def scratch(f):
    """A file the programs make as they play (the screen swap file, the state
    file's journal): never a data file of the game, and never shared between
    runs, which would each take up what another left in it."""
    return f == "MIREL.SQN" or f.endswith("-journal")


def make_folder(game, where, name=None, data=None):
    """A game folder of links to the built one, without the files a game
    played there left; the state file a copy (the programs write it), and
    the damaged file, when given, written in."""
    os.makedirs(where)
    for f in os.listdir(game):
        src = os.path.join(game, f)
        if not os.path.isfile(src) or f == name or scratch(f):
            continue
        if f == "MIREL.STG":
            shutil.copy(src, os.path.join(where, f))
        else:
            os.symlink(src, os.path.join(where, f))
    if name is not None:
        with open(os.path.join(where, name), "wb") as out:
            out.write(data)
    os.makedirs(os.path.join(where, "log"))


def chain_of(folder):
    """The programs the run started, in order, and the end line's first two
    fields (the count and the last exit code), or None without a log."""
    log = os.path.join(folder, "log")
    try:
        with open(os.path.join(log, "chain.log")) as f:
            starts = [line.split("\t")[0] for line in f if line.strip()]
    except OSError:
        starts = []
    try:
        with open(os.path.join(log, "end.log")) as f:
            end = f.readline().split("\t")[:2]
    except OSError:
        end = None
    return starts, end


def play(folder, timeout):
    env = dict(os.environ, MIREL_VIRTUAL_CLOCK="1", MIREL_INPUT_SCRIPT=SCRIPT,
               MIREL_CHAIN_LOG=os.path.join(folder, "log"))
    env.pop("MIREL_WAV", None)
    env.pop("MIREL_CAPTURE", None)
    try:
        p = subprocess.run(["./MIREL.bin", "-K"], cwd=folder, env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, timeout=timeout, start_new_session=True)
    except subprocess.TimeoutExpired as t:
        return "hang", None, (t.stderr or b"").decode("utf-8", "replace")
    return p.returncode, (p.stdout or b"").decode("utf-8", "replace"), (p.stderr or b"").decode("utf-8", "replace")


def check(checker, folder, timeout):
    try:
        p = subprocess.run([checker, folder], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
    except subprocess.TimeoutExpired:
        return "hang", ""
    text = p.stdout.decode("utf-8", "replace")
    if p.returncode < 0 or any(s in text for s in SANITIZER):
        return "crash", text
    if p.returncode == 0:
        return "clean", text
    if p.returncode == 1:
        return "faults", text
    return f"exit {p.returncode}", text


def last_line(text):
    lines = [l.strip() for l in (text or "").splitlines() if l.strip()]
    return lines[-1] if lines else ""


def outcome(rc, out, err, chain, reference):
    if rc == "hang":
        return "hang"
    if (isinstance(rc, int) and rc < 0) or any(s in err for s in SANITIZER):
        return "crash"
    starts, end = chain
    ref_starts, ref_end = reference
    if starts == ref_starts and end == ref_end and rc == 0:
        return "clean"
    if starts != ref_starts[:len(starts)]:
        return "strayed"
    said = (err or "").strip() or (out or "").strip()
    return "msg" if said else "silent"


def one_run(args):
    game, checker, work, name, k, kind, seed, timeout = args
    rng = random.Random(f"{seed}:{name}:{k}")
    with open(os.path.join(game, name), "rb") as f:
        data, what = damage(f.read(), kind, rng)
    folder = os.path.join(work, f"{name}-{k}")
    make_folder(game, folder, name, data)
    try:
        verdict, report = check(checker, folder, timeout)
        rc, out, err = play(folder, timeout)
        chain = chain_of(folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return name, what, rc, out, err, chain, verdict, report


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--per-file", type=int, default=60)
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--timeout", type=float, default=20)
    ap.add_argument("--files", default="")
    ap.add_argument("--log", default="")
    a = ap.parse_args()
    jobs = max(1, min(a.jobs, 6))
    game = os.path.abspath(os.path.join(a.build, "game"))
    checker = os.path.abspath(os.path.join(a.build, "tools", "mirel-check"))
    if not os.path.isfile(os.path.join(game, "MIREL.bin")) or not os.access(checker, os.X_OK):
        sys.exit(f"damage-campaign: build the game and mirel-check in {a.build} first")
    names = sorted(f for f in os.listdir(game)
                   if os.path.isfile(os.path.join(game, f)) and not f.endswith(".bin") and not scratch(f))
    if a.files:
        names = [n for n in names if n in a.files.split(",")]

    work = tempfile.mkdtemp(prefix="mirel-damage-")
    try:
        ref = os.path.join(work, "undamaged")
        make_folder(game, ref)
        verdict, report = check(checker, ref, a.timeout)
        if verdict != "clean":
            print(f"damage-campaign: mirel-check does not call the undamaged folder clean:\n{report}", file=sys.stderr)
        rc, out, err = play(ref, a.timeout)
        reference = chain_of(ref)
        if rc != 0 or not reference[1]:
            sys.exit(f"damage-campaign: the undamaged run does not reach the finale (exit {rc}): {last_line(err)}")
        shutil.rmtree(ref)

        tasks = [(game, checker, work, n, k, KINDS[k % len(KINDS)], a.seed, a.timeout)
                 for n in names for k in range(a.per_file)]
        table = {n: dict.fromkeys(OUTCOMES + ("runs", "miss", "named", "checkfail"), 0) for n in names}
        misses, rows = [], []
        with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            for name, what, rc, out, err, chain, verdict, report in pool.map(one_run, tasks):
                o = outcome(rc, out, err, chain, reference)
                t = table[name]
                t["runs"] += 1
                t[o] += 1
                if verdict == "faults":
                    t["named"] += 1
                elif verdict != "clean":
                    t["checkfail"] += 1
                if o != "clean" and verdict == "clean":
                    t["miss"] += 1
                    misses.append((name, what, o, last_line(err) or last_line(out)))
                rows.append((name, what, o, verdict, last_line(err) or last_line(out), last_line(report)))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    cols = ("runs",) + OUTCOMES + ("miss", "named")
    print(f"seed {a.seed}, {a.per_file} damaged copies a file, timeout {a.timeout:g} s, {jobs} jobs, {game}")
    print(f"{'file':12}" + "".join(f"{c:>8}" for c in cols))
    total = dict.fromkeys(cols, 0)
    for n in names:
        print(f"{n:12}" + "".join(f"{table[n][c]:>8}" for c in cols))
        for c in cols:
            total[c] += table[n][c]
    print(f"{'all':12}" + "".join(f"{total[c]:>8}" for c in cols))
    broken = sum(table[n]["checkfail"] for n in names)
    if broken:
        print(f"mirel-check itself crashed or hung on {broken} folders")
    if misses:
        print("\ncheck misses (file, damage, what the game did, its last line):")
        for name, what, o, line in misses:
            print(f"  {name}: {what}: {o}: {line}")
    if a.log:
        with open(a.log, "w") as f:
            f.write("file\tdamage\toutcome\tcheck\tgame's last line\tcheck's last line\n")
            for r in rows:
                f.write("\t".join(x.replace("\t", " ") for x in r) + "\n")


if __name__ == "__main__":
    main()
