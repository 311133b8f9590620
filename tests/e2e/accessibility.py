#!/usr/bin/python3
"""The program as a screen reader gets it, through the platform's accessibility
interface (AT-SPI, read with pyatspi), in an Xvfb and a D-Bus session of its
own: the window a frame named by its caption, the well an image with a name
and description, the two labels named by their texts; and what it is told
while real keys play: the score after a hard drop, ポーズ and 再開 on P, a new
game with its score on N, no score said twice in a row, and at GAME OVER an
alert with the focus on its OK button, which Return dismisses.

Usage: accessibility.py PROGRAM
"""

import os
import re
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assistive import Accessibility, Announcements, Tree, describe, insession, squeezed  # noqa: E402
from harness import CAPTION, Game, Xserver, check, drop_to_gameover, poll  # noqa: E402

HELP = "移動:カーソルキー\n下まで落とす:SPACE\n新規ゲーム:N\nポーズ:P\n終了:ESC"
SCORE = re.compile(r"^SCORE : -?\d+$")


def run(tree, game):
    started = time.monotonic()
    app = tree.poll("the program's application object", tree.application)
    frame = tree.poll("the frame " + CAPTION, lambda: tree.find(app, "frame", CAPTION))
    well = tree.find(frame, "image")
    labels = {}
    for i in range(frame.childCount):
        child = frame.getChildAtIndex(i)
        if child is not None and child.getRoleName() == "label":
            labels[child.name] = child
    took = time.monotonic() - started
    shown = "\n".join(describe(frame))
    check(well is not None, "no image in the window:\n" + shown)
    check(well.name == "ウェル", f"the well is named {well.name!r}")
    check(well.description and "\n" not in well.description
          and re.search("[\u3040-\u30ff\u4e00-\u9fff]", well.description),
          f"the well's description {well.description!r} is no line of Japanese")
    check(HELP in labels, "no label named by the key help:\n" + shown)
    check("SCORE : 0" in labels, "no label named by the score:\n" + shown)
    score = labels["SCORE : 0"]
    print(f"read the tree in {took:.2f} s: frame {frame.name!r}, image {well.name!r} "
          f"({well.description}), labels {sorted(labels)!r}")

    # The window's focus, told as an event: the program's events reach us.
    tree.poll("the frame's focus to be told", lambda: any(
        e.role == "frame" and e.type == "object:state-changed:focused" and e.detail == 1
        for e in tree.events))
    said = Announcements(tree)
    said.update()
    check(not said.said, f"said at start: {said.said!r}")

    game.key("space")
    text = said.next("the score after a hard drop", 0)
    check(SCORE.match(text) and text != "SCORE : 0", f"after a hard drop: {text!r}")
    check(text == squeezed(score.name), f"said {text!r}, the label shows {score.name!r}")
    for key, expected in (("p", "ポーズ"), ("p", "再開"), ("n", "新規ゲーム、SCORE : 0")):
        game.key(key)
        got = said.next(expected, len(said.said))
        check(got == expected, f"after {key.upper()}: {got!r}, not {expected!r}")
    print("said: " + " | ".join(said.said))

    # Each drop's announcement is awaited before the next key: the program's
    # events name the notification, and its name is read when they arrive.
    new = len(said.said)
    shown = [squeezed(score.name)]

    def heard():
        now = squeezed(score.name)
        if now != shown[0]:
            got = said.next(f"{now!r} said", len(said.said))
            check(got == now, f"said {got!r} when the label showed {now!r}")
            shown[0] = now
    box, drops = drop_to_gameover(game, wait=tree.poll, each=heard)

    alert = tree.poll("the GAME OVER alert", lambda: tree.find(app, "alert"))
    check(tree.find(alert, "label", "GAME OVER") is not None,
          "the alert does not say GAME OVER:\n" + "\n".join(describe(alert)))
    ok = tree.find(alert, "push button", "OK")
    check(ok is not None, "no OK in the alert:\n" + "\n".join(describe(alert)))
    focused = tree.pyatspi.STATE_FOCUSED
    tree.poll("the focus on OK", lambda: ok.getState().contains(focused))

    said.update()
    scores = said.said[new:]
    check(scores and all(SCORE.match(s) for s in scores),
          f"said between the new game and GAME OVER: {scores!r}")
    check(all(a != b for a, b in zip(scores, scores[1:])), f"a score said twice: {scores!r}")
    check(scores[-1] == squeezed(score.name),
          f"last said {scores[-1]!r}, the label shows {score.name!r}")
    kept = sum(1 for i in range(frame.childCount)
               if frame.getChildAtIndex(i) is not None
               and frame.getChildAtIndex(i).getRoleName() == "notification")
    check(kept == min(4, len(said.said)), f"{kept} notifications left of {len(said.said)} told")
    print(f"GAME OVER after {drops} hard drops, {len(scores)} scores said, the last "
          f"{scores[-1]!r}; alert {alert.name!r} with the focus on OK")

    game.focus(box)
    game.key("Return")
    poll("the program to end after Return", game.ended, deadline=5.0)
    check(game.process.returncode == 0, f"ended with status {game.process.returncode}")


def main():
    insession()
    program = sys.argv[1]
    with Xserver() as x, Accessibility(x):
        tree = Tree(os.path.basename(program))
        game = Game(x, program)
        try:
            run(tree, game)
        finally:
            game.close()


if __name__ == "__main__":
    main()
