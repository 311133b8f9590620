#!/usr/bin/python3
"""A real screen reader, Orca, headless, against the program in an Xvfb and a
D-Bus session of their own, through one scripted game of real keys: Orca
turns the program's accessibility on as on a desktop, and is heard (its debug
output, read as it is written) to say the window's name, the score after a
hard drop, ポーズ and 再開 on P, and GAME OVER. Prints every utterance.

Usage: orca.py desktop PROGRAM
"""

import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from assistive import Accessibility, Orca, Tree, insession, squeezed  # noqa: E402
from harness import CAPTION, Game, Xserver, check, poll  # noqa: E402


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
            at = orca.waitfor("ポーズ", "ポーズ", at)
            game.key("p")
            at = orca.waitfor("再開", "再開", at)

            box = None
            for _ in range(200):
                before = game.shot().rgb
                game.key("space")
                poll("the hard drop to show",
                     lambda: game.x.find("Morvane") or game.shot().rgb != before)
                box = game.x.find("Morvane")
                if box:
                    break
                check(not game.ended(), "the program ended before GAME OVER")
            check(box, "no GAME OVER after 200 hard drops")
            orca.waitfor("GAME OVER", "GAME OVER", at)
            game.focus(box)
            game.key("Return")
            poll("the program to end after Return", game.ended, deadline=5.0)
            check(game.process.returncode == 0, f"ended with status {game.process.returncode}")
        finally:
            game.close()
        said = orca.said()
    print("Orca said:\n" + "\n".join(f"  {u}" for u in said))


def main():
    insession()
    scenario, target = sys.argv[1], sys.argv[2]
    {"desktop": desktop}[scenario](target)


if __name__ == "__main__":
    main()
