#!/usr/bin/env python3
"""Plays the built program natively on Wayland, in a headless sway of its own:
keys through wtype (the virtual-keyboard protocol), pictures through grim,
requests and the window tree through swaymsg.

sway refuses to run as root: run as root, the test runs sway and the program as
the unprivileged user nobody, from a folder of their own with a copy of the
program and a 0700 runtime folder.

Usage: wayland.py PROGRAM SCENARIO, where SCENARIO is
  play    the program picks Wayland by itself and names itself morvane (its
          desktop id); its client area is 573 × 422; a
          piece falls; Space lands it; full-screen and resize requests leave
          the window as it was; soft drops end the game; "GAME OVER" opens over
          the window, wide enough for its title; Return ends with status 0;
  escape  Esc ends the program with status 0;
  compositor  the compositor killed under the game, 30 times: each time the
          line that its connection broke, once, and status 1.
"""

import json
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (CAPTION, CELL, CLIENT, COLUMNS, ROWS, WELL_LEFT, Failure,  # noqa: E402
                     check, lowest, parse_ppm, poll, stop)

BLACK = b"\0\0\0"


class Sway:
    """A headless sway with a 1024 × 768 output, run by an unprivileged user."""

    def __init__(self, program):
        self.program = program

    def __enter__(self):
        self.root = tempfile.mkdtemp(prefix="morvane-wayland-")
        os.chmod(self.root, 0o755)
        self.runtime = os.path.join(self.root, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.prefix = []
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.runtime, nobody.pw_uid, nobody.pw_gid)
            self.prefix = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                           "--clear-groups"]
        # The build tree may be closed to that user: it runs a copy.
        self.game = os.path.join(self.root, "morvane")
        shutil.copy(self.program, self.game)
        os.chmod(self.game, 0o755)
        config = os.path.join(self.root, "config")
        with open(config, "w") as out:
            out.write("output HEADLESS-1 resolution 1024x768\nxwayland disable\n")
        os.chmod(config, 0o644)
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.runtime,
                    "XDG_RUNTIME_DIR": self.runtime, "LC_ALL": "C.UTF-8"}
        self.log = open(os.path.join(self.root, "sway.log"), "w")
        self.sway = subprocess.Popen(
            self.prefix + ["env", "WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                           "WLR_RENDERER=pixman", "sway", "-c", config],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT)

        def sockets():
            if self.sway.poll() is not None:
                raise Failure(f"sway ended with status {self.sway.returncode}")
            names = os.listdir(self.runtime)
            wayland = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            return (wayland[0], ipc[0]) if wayland and ipc else None
        wayland, ipc = poll("sway's sockets", sockets)
        self.env.update(WAYLAND_DISPLAY=wayland, SWAYSOCK=os.path.join(self.runtime, ipc))
        return self

    def __exit__(self, *exc):
        stop(self.sway)
        self.log.close()
        if exc[0] is not None:
            with open(os.path.join(self.root, "sway.log")) as log:
                sys.stderr.write(log.read()[-3000:])
        shutil.rmtree(self.root, ignore_errors=True)

    def run(self, *command):
        done = subprocess.run(self.prefix + list(command), env=self.env, capture_output=True,
                              timeout=30)
        return done.returncode, done.stdout

    def start(self):
        return subprocess.Popen(self.prefix + [self.game], env=self.env)

    def views(self):
        """Every window of the program: its name and sway's node."""
        status, out = self.run("swaymsg", "-r", "-t", "get_tree")
        check(status == 0, "swaymsg get_tree failed")
        found = {}

        def walk(node):
            if node.get("app_id") is not None or node.get("shell"):
                found[node.get("name")] = node
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(json.loads(out))
        return found

    def key(self, name, times=1):
        # Without the delay the compositor loses the first key of a call.
        status, _ = self.run("wtype", "-s", "150", *(["-k", name] * times))
        check(status == 0, f"wtype {name} failed")

    def command(self, text):
        status, out = self.run("swaymsg", text)
        check(status == 0 and b'"success": true' in out, f"swaymsg {text}: {out!r}")

    def shot(self):
        status, out = self.run("grim", "-t", "ppm", "-")
        check(status == 0, "grim failed")
        return parse_ppm(out)


def black_box(picture, area):
    """The bounding box (left, top, right, bottom) of the black pixels in
    `area` (x, y, width, height) of a picture."""
    width, _, rgb = picture
    x0, y0, w, h = area
    left, top, right, bottom = None, None, None, None
    for y in range(y0, y0 + h):
        row = rgb[(y * width + x0) * 3:(y * width + x0 + w) * 3]
        xs = [i // 3 for i in range(0, len(row), 3) if row[i:i + 3] == BLACK]
        if xs:
            top = y if top is None else top
            bottom = y
            left = xs[0] + x0 if left is None else min(left, xs[0] + x0)
            right = xs[-1] + x0 if right is None else max(right, xs[-1] + x0)
    check(top is not None, "no black pixel in the window")
    return left, top, right, bottom


def cells(picture, origin):
    width, _, rgb = picture
    found = set()
    for row in range(ROWS):
        for column in range(COLUMNS):
            x = origin[0] + WELL_LEFT + CELL * column + CELL // 2
            y = origin[1] + CELL * row + CELL // 2
            at = (y * width + x) * 3
            if sum(rgb[at:at + 3]) > 150:
                found.add((column, row))
    return frozenset(found)


class Game:
    def __init__(self, sway):
        self.sway = sway
        self.process = sway.start()
        self.view = poll("the window " + CAPTION, lambda: sway.views().get(CAPTION))
        check(self.view.get("shell") == "xdg_shell",
              f"the window is no native Wayland window: {self.view.get('shell')}")
        # The desktop id, by which the shell finds the desktop entry and its icon.
        check(self.view.get("app_id") == "morvane", f"app_id {self.view.get('app_id')!r}")
        self.origin = None

    def ended(self):
        return self.process.poll() is not None

    def cells(self):
        return cells(self.sway.shot(), self.origin)

    def close(self):
        if not self.ended():
            self.process.kill()
            self.process.wait()


def check_size(game, when):
    """Waits for the window to show a 573 × 422 client area, not full-screen;
    returns the client area's box on the screen."""
    last = []

    def settled():
        view = game.sway.views()[CAPTION]
        geometry = (view["geometry"]["width"], view["geometry"]["height"])
        rect = view["rect"]
        box = black_box(game.sway.shot(), (rect["x"], rect["y"], rect["width"], rect["height"]))
        size = (box[2] - box[0] + 1, box[3] - box[1] + 1)
        last[:] = [geometry, size, view.get("fullscreen_mode", 0)]
        return box if geometry == CLIENT and size == CLIENT and not last[2] else None
    try:
        return poll("the window at 573 × 422", settled, deadline=5.0)
    except Failure:
        raise Failure(f"{when}: surface {last[0]}, client area shown {last[1]}, "
                      f"full-screen {last[2]}")


def play(game):
    sway = game.sway
    game.origin = check_size(game, "at start")[:2]

    cells_seen = poll("a piece in the well", lambda: len(game.cells()) == 4 and game.cells())
    start = lowest(cells_seen)
    poll("the piece to fall", lambda: game.cells() and lowest(game.cells()) > start)

    sway.key("space")
    poll("the piece on the floor after Space",
         lambda: any(r == ROWS - 1 for _, r in game.cells()))

    # The window keeps its size and state under the compositor's requests.
    sway.command(f"[title=\"^{CAPTION}$\"] fullscreen enable")
    check_size(game, "after a full-screen request")
    sway.command(f"[title=\"^{CAPTION}$\"] resize set 800 600")
    box = check_size(game, "after a resize request")
    check(not game.ended(), "the program ended under the requests")
    game.origin = (box[0], box[1])

    # Soft drops until GAME OVER: Down, unlike Space, does nothing to the box
    # when it opens between two keys.
    box_view, presses = None, 0
    while not box_view and presses < 2000:
        sway.key("Down", 20)
        presses += 20
        check(not game.ended(), f"the program ended before GAME OVER, status "
                                f"{game.process.returncode}")
        box_view = sway.views().get("Morvane")
    check(box_view, f"no GAME OVER after {presses} presses of Down")
    rect, game_rect = box_view["rect"], sway.views()[CAPTION]["rect"]
    centre = (rect["x"] + rect["width"] // 2, rect["y"] + rect["height"] // 2)
    check(game_rect["x"] <= centre[0] < game_rect["x"] + game_rect["width"] and
          game_rect["y"] <= centre[1] < game_rect["y"] + game_rect["height"],
          f"the box at {rect} is not over the window at {game_rect}")
    check(box_view["geometry"]["width"] >= 240,
          f"the box is {box_view['geometry']['width']} wide: its title would be cut")
    check(not game.ended(), "the program ended before the box was dismissed")
    sway.key("Return")
    poll("the program to end after Return", game.ended, deadline=5.0)
    check(game.process.returncode == 0, f"ended with status {game.process.returncode}")
    print(f"on Wayland: 573 × 422 after full-screen and resize requests; GAME OVER after "
          f"{presses} presses of Down over the window; Return ended with status 0")


def escape(game):
    game.origin = check_size(game, "at start")[:2]
    poll("a piece in the well", lambda: game.cells())
    game.sway.key("Escape")
    poll("the program to end after Esc", game.ended, deadline=5.0)
    check(game.process.returncode == 0, f"Esc ended with status {game.process.returncode}")
    print("on Wayland: Esc ended the program with status 0")


def compositor(program, runs=30):
    """The compositor killed under the game, RUNS times, each in a sway of its
    own: each time the program's one line, and status 1. Two threads of Qt's
    find the connection broken at about the same time, and one run in two to
    six said it twice: 30 runs catch that but once in hundreds."""
    line = "The Wayland connection broke. Did the Wayland compositor die?\n"
    for run in range(runs):
        with Sway(program) as sway:
            process = subprocess.Popen(sway.prefix + [sway.game], env=sway.env,
                                       stderr=subprocess.PIPE)
            try:
                poll("the window " + CAPTION, lambda: sway.views().get(CAPTION))
                sway.sway.kill()
                sway.sway.wait()
                err = process.communicate(timeout=30)[1].decode()
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
            check(process.returncode == 1 and err == line,
                  f"run {run + 1} of {runs}: status {process.returncode}, stderr {err!r}")
    print(f"on Wayland: the compositor killed {runs} times, each time one line and status 1")


def main():
    program, scenario = sys.argv[1], sys.argv[2]
    scenarios = {"play": play, "escape": escape}
    try:
        if scenario == "compositor":
            compositor(program)
        else:
            with Sway(program) as sway:
                game = Game(sway)
                try:
                    scenarios[scenario](game)
                finally:
                    game.close()
    except Failure as failure:
        print(f"FAILED wayland {scenario}: {failure}", file=sys.stderr)
        return 1
    print(f"passed wayland {scenario}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
