"""The instructions a tick and a key of a program cost, whole process, all
threads, counted by valgrind's callgrind (for bench/compare.py): the program
runs alone under callgrind, which dumps its count every time Qt dispatches a
timer or a key; a tick is the count from a timer's dispatch to the next one, a
key the count from its press's dispatch to the next tick, its release
included."""

import os
import shutil
import statistics
import tempfile

# Where Qt dispatches a timer's event and a key's: callgrind dumps its count
# there, so that each dump holds what one tick or one key cost.
TIMERS = "QTimerInfoList::activateTimers*"
KEYS = "QGuiApplicationPrivate::processKeyEvent*"


def instructions(program, ticks, keys):
    """The median instructions of a tick and of a key of `program` (a
    compare.Program, not started), under callgrind on its screen."""
    name = program.name
    folder = tempfile.mkdtemp(prefix="morvane-callgrind-")
    program.command = ["valgrind", "-q", "--tool=callgrind", f"--callgrind-out-file={folder}/out",
                       f"--dump-before={TIMERS}", f"--dump-before={KEYS}", program.path]
    try:
        program.start(deadline=120)
        for _ in range(ticks):
            program.waittick()
        program.keys(keys, deadline=5)
        program.waittick()
        program.process.terminate()
        program.process.wait(timeout=60)
        program.x.close()
        parts = []
        for entry in os.listdir(folder):
            if entry.startswith("out."):
                with open(os.path.join(folder, entry)) as f:
                    text = f.read()
                count = int(text.split("\nsummary: ", 1)[1].split()[0])
                trigger = text.split("\ndesc: Trigger: ", 1)[1].split("\n", 1)[0]
                kind = "tick" if "activateTimers" in trigger else "key" if "processKeyEvent" in trigger else "other"
                parts.append((int(entry[4:]), kind, count))
    finally:
        if program.process.poll() is None:
            program.process.kill()
            program.process.wait()
        shutil.rmtree(folder, ignore_errors=True)
    parts.sort()
    # Part i holds what ran from the dump before it to its own trigger: it
    # began with the event that triggered part i - 1.
    spans = [(parts[i - 1][1], parts[i][1], parts[i][2]) for i in range(1, len(parts))]
    tickcounts = [count for began, ended, count in spans if began == ended == "tick"]
    keyspans = [count for began, _, count in spans if began == "key"]
    # A press and its release, one after the other.
    keycounts = [a + b for a, b in zip(keyspans[0::2], keyspans[1::2])]
    if len(tickcounts) < ticks // 2 or len(keycounts) < keys:
        raise SystemExit(f"{name}: callgrind dumped {len(tickcounts)} ticks and"
                         f" {len(keycounts)} keys")
    return statistics.median(tickcounts), statistics.median(keycounts)


def report(game, bare, ticks, keys):
    """The table of the game's and the bare floor's instructions (each a
    compare.Program, not started), over `ticks` ticks and `keys` keys."""
    game = instructions(game, ticks, keys)
    bare = instructions(bare, ticks, keys)
    print(f"\ninstructions (callgrind, whole process), median of {ticks} ticks and"
          f" {keys} keys\n")
    print("| figure | game | bare floor | game / bare floor |")
    print("|---|---|---|---|")
    for what, ours, floor in (("a tick", game[0], bare[0]), ("a key", game[1], bare[1])):
        print(f"| {what} | {ours / 1000:.1f} k | {floor / 1000:.1f} k | {ours / floor:.2f} |")
