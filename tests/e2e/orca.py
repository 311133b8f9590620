#!/usr/bin/python3
"""A real screen reader, Orca, headless, in an Xvfb and a D-Bus session of
their own, through one scripted game of real keys (from the X server, as
Orca sees them): against the program (desktop), or against the page in a
windowed Chromium (page). Orca turns accessibility on as on a desktop, and is
heard (its debug output, read as it is written) to say the window's name, the
score after a hard drop, ポーズ and 再開 on P, and GAME OVER; on the page the
arrow keys reach the game, not Orca's browse mode, N is said as 新規ゲーム with
the score, and in a fast game (a key every 120 ms) every score is said.
Prints every utterance.

Usage: orca.py desktop PROGRAM
       orca.py page WEBTESTS    (tests/hosts/web, with its node_modules; the
                                 page as its harness finds it)
Ends with status 77 (skipped) when the page or puppeteer-core is missing.
"""

import json
import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assistive import Accessibility, Orca, Tree, insession, squeezed, stop  # noqa: E402
from harness import CAPTION, Game, Xserver, check, drop_to_gameover, poll  # noqa: E402


# An utterance of the word alone, as a notification on the desktop: the key
# help says ポーズ too.
SPOKEN = r"^(notification )?{}\.?$"
SCORE = re.compile(r"^SCORE : -?\d+$")


def desktop(program):
    with Xserver() as x, Accessibility(x, always_on=False) as bus, Orca(bus) as orca:
        tree = Tree(os.path.basename(program))
        game = Game(x, program)
        try:
            at = orca.waitfor("the window's name", re.escape(CAPTION))
            app = tree.poll("the program's application object", tree.application)
            score = tree.poll("the score label",
                              lambda: tree.find(app, "label", "SCORE : 0"))
            game.key("space")
            text = tree.poll("the score to change",
                             lambda: squeezed(score.name) != "SCORE : 0" and squeezed(score.name))
            at = orca.waitfor(repr(text), re.escape(text) + r"(?!\d)", at)
            game.key("p")
            at = orca.waitfor("ポーズ", SPOKEN.format("ポーズ"), at)
            game.key("p")
            at = orca.waitfor("再開", SPOKEN.format("再開"), at)

            box, _ = drop_to_gameover(game)
            orca.waitfor("GAME OVER", "GAME OVER", at)
            game.focus(box)
            game.key("Return")
            poll("the program to end after Return", game.ended, deadline=5.0)
            check(game.process.returncode == 0, f"ended with status {game.process.returncode}")
        finally:
            game.close()
        said = orca.said()
    print("Orca said:\n" + "\n".join(f"  {u}" for u in said))


class Page:
    """The page in a windowed Chromium, through tests/hosts/web/driver.mjs."""

    def __init__(self, x, folder):
        self.x = x
        self.process = subprocess.Popen(["node", "driver.mjs"], cwd=folder, env=x.env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        ready = json.loads(self.process.stdout.readline() or "{}")
        check(ready.get("ready"), "the page's driver did not start")
        self.window = poll("Chromium's window", lambda: x.find(ready["title"] + " - Chromium"),
                           deadline=30.0)
        x.xdotool("windowfocus", "--sync", self.window)

    def state(self):
        self.process.stdin.write("state\n")
        self.process.stdin.flush()
        return json.loads(self.process.stdout.readline())

    def key(self, name):
        self.x.xdotool("key", name)

    def close(self):
        try:
            self.process.stdin.write("quit\n")
            self.process.stdin.flush()
        except OSError:
            pass
        stop(self.process, grace=15.0)


def fastgame(game, orca, at):
    """Plays to GAME OVER with a key every 120 ms, moves and hard drops; every
    score the game told the page is to be said, in order, past utterance
    `at`. Returns the index past the last."""
    keys = ["Left", "space", "Right", "space", "Right", "Right", "space", "Left", "Left", "space",
            "space"]
    told = len(game.state()["announced"])
    started = time.monotonic()
    pressed = 0
    while pressed < 400 and not game.state()["modal"]:
        time.sleep(max(0.0, started + pressed * 0.12 - time.monotonic()))
        game.key(keys[pressed % len(keys)])
        pressed += 1
    took = time.monotonic() - started
    poll("the GAME OVER dialog", lambda: game.state()["modal"])
    scores = game.state()["announced"][told:]
    check(len(scores) >= 3 and all(SCORE.match(s) for s in scores),
          f"the fast game told {scores!r}")
    for score in scores:
        at = orca.waitfor(repr(score), SPOKEN.format(re.escape(score)), at) + 1
    print(f"a fast game: {pressed} keys, one every {took / pressed * 1000:.0f} ms; "
          f"each of its {len(scores)} scores said")
    return at


def page(folder):
    page_folder = os.environ.get("MORVANE_PAGE") or os.path.join(folder, "..", "..", "..",
                                                                  "build-web", "page")
    for needed in (os.path.join(page_folder, "morvane.wasm"),
                   os.path.join(folder, "node_modules", "puppeteer-core")):
        if not os.path.exists(needed):
            print(f"skipped: no {os.path.normpath(needed)} (the test command's web step makes it)")
            sys.exit(77)
    with Xserver() as x, Accessibility(x, always_on=False) as bus, Orca(bus) as orca:
        game = Page(x, folder)
        try:
            at = orca.waitfor("the page's name", re.escape(CAPTION))
            # The focused application puts Orca in focus mode, where it leaves
            # the keys to the game; a player waits to hear it, as the test does.
            at = orca.waitfor("focus mode", r"^Focus mode$", at, deadline=30.0)
            first = poll("a piece wholly in the well",
                         lambda: (lambda s: len(s["cells"]) == 4 and s)(game.state()))
            check(first["focus"] == "client", f"the focus at load on {first['focus']!r}")
            for name in ("Left", "Left", "Right", "Left"):
                game.key(name)
            moved = poll("four arrows to reach the game", lambda: (
                lambda s: s["keys"] >= first["keys"] + 4 and s)(game.state()))
            check(moved["keys"] == first["keys"] + 4, f"{moved['keys'] - first['keys']} keys")
            left = min(c for c, _ in first["cells"]) - 2
            check(min(c for c, _ in moved["cells"]) == left,
                  f"the piece is not two columns left: {first['cells']} → {moved['cells']}")

            before = game.state()["score"]
            game.key("space")
            score = poll("the score to change",
                         lambda: (lambda s: s != before and s)(game.state()["score"]))
            at = orca.waitfor(repr(score), re.escape(squeezed(score)).replace(" ", " +")
                              + r"(?!\d)", at)
            game.key("p")
            at = orca.waitfor("ポーズ", SPOKEN.format("ポーズ"), at)
            game.key("p")
            at = orca.waitfor("再開", SPOKEN.format("再開"), at)
            game.key("n")
            at = orca.waitfor("新規ゲーム", SPOKEN.format("新規ゲーム、SCORE : 0"), at)
            at = fastgame(game, orca, at + 1)
            orca.waitfor("GAME OVER", "GAME OVER", at)
            game.key("Return")
            # The end, the focus on the one button left, which plays again.
            poll("the end, the focus on the button that plays again",
                 lambda: (lambda s: s["ended"] and s["focus"] == "again")(game.state()))
            orca.waitfor("the end line", "The game has ended", at)
        finally:
            game.close()
        said = orca.said()
    print("Orca said:\n" + "\n".join(f"  {u}" for u in said))


def main():
    insession()
    scenario, target = sys.argv[1], sys.argv[2]
    {"desktop": desktop, "page": page}[scenario](target)


if __name__ == "__main__":
    main()
