#!/usr/bin/env python3
"""Holds the game against the floor, a bare Qt window doing the game's shape of
work (bench/floor), side by side under one Xvfb of its own: the game on screen
0, the floor on screen 1, the same server. Never run by the tests.

Each round starts both, one after the other (the order alternates between
rounds), and measures for each
  first paint   exec to the first pure cyan pixel of the score label;
  start CPU     CPU time the process has used by then;
  key           an XTEST Left or Right key to the first changed pixel of the
                piece, over KEYS presses a round (default 10; at most about
                14 fit while the game's first piece falls), each sent 30 ms
                after a tick so that no tick falls between the key and its
                picture;
then, both running at once and untouched, over SECONDS seconds
  CPU           share of one core, all threads (/proc/PID/task/*/schedstat);
  wake-ups      context switches a second, all threads;
  peak RSS      VmHWM after FALLING seconds and at the end.
Left alone the game's pieces pile up in one column and "GAME OVER" comes about
20 s after the start, so the game's idle figures also hold its message box;
the CPU and peak RSS of the first FALLING seconds, before that, are printed
apart.

Prints the median, the minimum and maximum over the rounds, and the ratio of
the medians game / floor.

Then the instructions a tick and a key cost, whole process, all threads: the
game and the bare floor (bench/floor/bare.cpp: the same window, a tick and a
key each filling two rectangles with one painter) each run once more alone
under valgrind's callgrind (bench/callgrind.py), which dumps its count every
time Qt dispatches a timer or a key. A tick is the count from a timer's dispatch to the next one
(TICKS ticks untouched, default 24, none of them followed by a key), a key the
count from its press's dispatch to the next tick, its release included (KEYS
keys, sent as above); the median of each, and game / bare floor.

Usage: bench/compare.py [--rounds N] [--seconds S] [--falling S] [--keys K]
                        [--ticks TICKS] [--game PROGRAM] [--floor PROGRAM]
                        [--bare PROGRAM]
  --rounds 0 measures the instructions alone, --ticks 0 leaves them out.
"""

import argparse
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(ROOT, "scripts"))
from x11 import X  # noqa: E402

import callgrind  # noqa: E402

# As display/layout.h has them: the client area and the score label's pixels;
# the well as rules/start.h places it.
CLIENT = (573, 422)
LABEL2 = (384, 24, 185, 33)  # the score label in the client area
WELL = (167, 0, 201, 401)  # the well with its last line
CELL = 20
LEFT, RIGHT = 0xFF51, 0xFF53


class Xvfb:
    """One X server with two screens, and a runtime folder of its own."""

    def __enter__(self):
        self.runtime = tempfile.mkdtemp(prefix="morvane-compare-")
        os.chmod(self.runtime, 0o700)
        reader, writer = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(writer), "-screen", "0", "1024x768x24",
             "-screen", "1", "1024x768x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=[writer], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(writer)
        number = b""
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([reader], [], [], 10)
            if not ready:
                raise SystemExit("Xvfb told no display number")
            number += os.read(reader, 16)
        os.close(reader)
        self.display = ":" + number.decode().strip()
        return self

    def env(self, screen):
        env = {k: v for k, v in os.environ.items()
               if k not in ("QT_QPA_PLATFORM", "QT_SCALE_FACTOR", "WAYLAND_DISPLAY")}
        env.update(DISPLAY=f"{self.display}.{screen}", XDG_RUNTIME_DIR=self.runtime,
                   LC_ALL="C.UTF-8")
        return env

    def __exit__(self, *_):
        self.process.kill()
        self.process.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)


def tasks(pid):
    base = f"/proc/{pid}/task"
    return [os.path.join(base, t) for t in os.listdir(base)]


def cpu(pid):
    """Seconds on a CPU, all threads."""
    total = 0
    for task in tasks(pid):
        try:
            with open(os.path.join(task, "schedstat")) as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass
    return total / 1e9


def switches(pid):
    total = 0
    for task in tasks(pid):
        try:
            with open(os.path.join(task, "status")) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass
    return total


def peakrss(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise RuntimeError("no VmHWM")


class Program:
    """One program on one screen of the server."""

    def __init__(self, name, path, server, screen):
        self.name, self.path = name, path
        self.command = [path]
        self.env = server.env(screen)
        self.x = X(self.env["DISPLAY"])
        self.left = (self.x.width - CLIENT[0]) // 2
        self.top = (self.x.height - CLIENT[1]) // 2

    def grab(self, area):
        x, y, w, h = area
        return self.x.area(self.left + x, self.top + y, w, h)

    def start(self, deadline=20):
        label = self.grab(LABEL2)
        if any(label[i:i + 3] != b"\0\0\0" for i in range(0, len(label), 4)):
            raise SystemExit(f"screen of {self.name} is not black before the start")
        start = time.perf_counter()
        self.process = subprocess.Popen(self.command, env=self.env, stdout=subprocess.DEVNULL)
        cyan = b"\xff\xff\x00"
        while True:
            label = self.grab(LABEL2)
            if any(label[i:i + 3] == cyan for i in range(0, len(label), 4)):
                break
            if time.perf_counter() - start > deadline:
                raise SystemExit(f"{self.name}: no paint within {deadline} s")
        self.firstpaint = (time.perf_counter() - start) * 1000
        self.startcpu = self.cpu() * 1000

    def cpu(self):
        return cpu(self.process.pid)

    def switches(self):
        return switches(self.process.pid)

    def peakrss(self):
        return peakrss(self.process.pid)

    def piece(self):
        """The rectangle of the client area the piece can move into by one cell."""
        well = self.grab(WELL)
        w = WELL[2]
        xs, ys = [], []
        for i in range(0, len(well), 4):
            b, g, r = well[i], well[i + 1], well[i + 2]
            if (r, g, b) not in ((0, 0, 0), (255, 255, 255)):
                xs.append(i // 4 % w)
                ys.append(i // 4 // w)
        if not xs:
            return None
        x0 = max(0, min(xs) - CELL)
        x1 = min(w - 1, max(xs) + CELL)
        return (WELL[0] + x0, WELL[1] + min(ys), x1 - x0 + 1, max(ys) - min(ys) + 1)

    def waittick(self, deadline=5):
        before = self.grab(WELL)
        end = time.monotonic() + deadline
        while self.grab(WELL) == before:
            if time.monotonic() > end:
                raise SystemExit(f"{self.name}: no tick within {deadline} s")

    def keys(self, count, deadline=0.2):
        centre = (self.left + CLIENT[0] // 2, self.top + CLIENT[1] // 2)
        self.x.warp(*centre)
        codes = [self.x.keycode(LEFT), self.x.keycode(RIGHT)]
        # The game's first piece comes in from above the well: wait until it shows.
        end = time.monotonic() + 5
        while True:
            area = self.piece()
            if area and area[1] > 0:  # clear of the top edge: the whole piece shows
                break
            if time.monotonic() > end:
                raise SystemExit(f"{self.name}: no piece in the well")
            time.sleep(0.02)
        latencies = []
        for n in range(count):
            self.waittick()
            time.sleep(0.03)
            area = self.piece()
            before = self.grab(area)
            start = time.perf_counter()
            self.x.key(codes[n % 2], True)
            while self.grab(area) == before:
                if time.perf_counter() - start > deadline:
                    raise SystemExit(f"{self.name}: key {n} changed nothing within {deadline} s")
            latencies.append((time.perf_counter() - start) * 1000)
            self.x.key(codes[n % 2], False)
            self.x.sync()
        # Off the window: a pointer left resting on it would rest on the
        # message box's OK button too once the game is over (under Wine the
        # themed button then runs a 10 ms timer of its own).
        self.x.warp(0, 0)
        self.x.sync()
        self.key = statistics.median(latencies)
        self.keylog = latencies

    def stop(self):
        self.process.kill()
        self.process.wait()
        self.x.close()


FIGURES = [
    ("firstpaint", "exec → first paint", "ms"),
    ("startcpu", "CPU until first paint", "ms"),
    ("key", "key → changed pixels", "ms"),
    ("falling", "CPU while falling (first {falling:.0f} s)", "% of a core"),
    ("idle", "CPU over {seconds:.0f} s untouched", "% of a core"),
    ("wakeups", "wake-ups over {seconds:.0f} s", "a second"),
    ("fallingrss", "peak resident memory, first {falling:.0f} s", "MiB"),
    ("rss", "peak resident memory, {seconds:.0f} s", "MiB"),
]


def arguments(description, game, floor):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--falling", type=float, default=12)
    parser.add_argument("--keys", type=int, default=10)
    parser.add_argument("--game", default=game)
    parser.add_argument("--floor", default=floor)
    return parser


def measure(args, server, make=Program):
    """The rounds on server; make(name, path, server, screen) gives a
    Program."""
    results = {"game": {k: [] for k, _, _ in FIGURES}, "floor": {k: [] for k, _, _ in FIGURES}}
    # One start of each, not counted, so that the first round finds the
    # libraries and fonts in the page cache as the others do.
    for name, path, screen in (("game", args.game, 0), ("floor", args.floor, 1)):
        warm = make(name, path, server, screen)
        warm.start()
        warm.stop()
    for round_ in range(args.rounds):
        programs = [make("game", args.game, server, 0),
                    make("floor", args.floor, server, 1)]
        if round_ % 2:
            programs.reverse()
        try:
            for p in programs:
                time.sleep(1)
                p.start()
                p.keys(args.keys)
            begin = {p.name: (p.cpu(), p.switches()) for p in programs}
            t0 = time.monotonic()
            time.sleep(args.falling)
            falling = {p.name: p.cpu() for p in programs}
            fallingrss = {p.name: p.peakrss() for p in programs}
            t1 = time.monotonic()
            time.sleep(max(0.0, args.seconds - (t1 - t0)))
            t2 = time.monotonic()
            for p in programs:
                c0, s0 = begin[p.name]
                r = results[p.name]
                r["firstpaint"].append(p.firstpaint)
                r["startcpu"].append(p.startcpu)
                r["key"].append(p.key)
                r["falling"].append(100 * (falling[p.name] - c0) / (t1 - t0))
                r["idle"].append(100 * (p.cpu() - c0) / (t2 - t0))
                r["wakeups"].append((p.switches() - s0) / (t2 - t0))
                r["fallingrss"].append(fallingrss[p.name])
                r["rss"].append(p.peakrss())
        finally:
            for p in programs:
                if hasattr(p, "process"):
                    p.stop()
        print(f"round {round_ + 1}: " + ", ".join(
            f"{p.name} {results[p.name]['firstpaint'][-1]:.1f} ms"
            f" keys {' '.join(f'{k:.1f}' for k in p.keylog)}" for p in programs),
            file=sys.stderr, flush=True)
    return results


def report(args, results, figures=FIGURES):
    print(f"{args.rounds} rounds, interleaved; median (min–max)\n")
    print("| figure | game | floor | game / floor |")
    print("|---|---|---|---|")
    for key, label, unit in figures:
        label = label.format(seconds=args.seconds, falling=args.falling)
        cells = []
        for name in ("game", "floor"):
            values = results[name][key]
            digits = 2 if unit.startswith("%") else 1
            cells.append(f"{statistics.median(values):.{digits}f} {unit} "
                         f"({min(values):.{digits}f}–{max(values):.{digits}f})")
        floor = statistics.median(results["floor"][key])
        ratio = statistics.median(results["game"][key]) / floor if floor else float("nan")
        print(f"| {label} | {cells[0]} | {cells[1]} | {ratio:.2f} |")


def main():
    parser = arguments(__doc__.split("\n\n")[0], os.path.join(ROOT, "build", "morvane"),
                       os.path.join(ROOT, "build", "bench", "floor", "morvane_floor"))
    parser.add_argument("--ticks", type=int, default=24)
    parser.add_argument("--bare",
                        default=os.path.join(ROOT, "build", "bench", "floor", "morvane_barefloor"))
    args = parser.parse_args()
    with Xvfb() as server:
        if args.rounds > 0:
            report(args, measure(args, server))
        if args.ticks > 0:
            callgrind.report(Program("game", args.game, server, 0),
                             Program("bare floor", args.bare, server, 1), args.ticks, args.keys)


if __name__ == "__main__":
    main()
