"""morvane.exe as screen readers read it, beside a driven game: through
Windows' accessibility (MSAA) from another process with reader.exe, and
through UI Automation with uia.exe. The scenarios are windows.py's:

  accessible   as a screen reader reads it through Windows' accessibility
               from another process (reader.exe, in the same prefix): the
               client モルヴェイン with its parent, the well, the score and the
               key help with their roles, names and places in screen pixels,
               and a status; while real keys play, a hard drop changes the
               score's name and says the new score, P says ポーズ and 再開, N
               新規ゲーム with the score, three seconds of falling say nothing;
               GAME OVER is a dialog titled Morvane saying it, whose Return ends
               the program with status 0; every event counted;
  accessible.150  the tree alone at 150 % (MORVANE_TEST_DPI 144), its places
               in device pixels on the game's grid;
  uia          a UI Automation client hears the score and the announcements as
               notifications; under Wine, which has no client, it says why in
               one line and the scenario is skipped (status 77).
"""

import math
import os
import re
import subprocess
import sys
import threading

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driven import Desktop, DrivenGame, facts, numbers  # noqa: E402
from harness import CAPTION, CLIENT, TICK, Failure, check, drop_to_gameover, poll, stop  # noqa: E402

SKIPPED = 77
SCENARIOS = ["accessible", "accessible.150", "uia"]


class Listener:
    """reader.exe listen, beside the game: the events it hears, as they come."""

    def __init__(self, game, reader):
        self.process = subprocess.Popen(game.desktop.command(reader, "listen"),
                                        env=game.desktop.env(),
                                        stdout=subprocess.PIPE, text=True, encoding="utf-8")
        self.lines = []
        self.reading = threading.Thread(target=self.read, daemon=True)
        self.reading.start()
        poll("the reader to listen", lambda: "listening" in self.lines, deadline=30.0)

    def read(self):
        for line in self.process.stdout:
            self.lines.append(line.rstrip("\n"))

    def events(self, kind=None):
        """The events heard so far, (kind, child, name) each."""
        found = []
        for line in list(self.lines):
            words = line.split(" ", 5)
            if words[0] == "event" and (kind is None or words[1] == kind):
                found.append((words[1], int(words[3]), words[5] if len(words) > 5 else ""))
        return found

    def heard(self, what, kind, child, pattern, after):
        """Waits for an event of `kind` on `child` past the first `after` of
        that kind whose name matches `pattern`; returns that name."""
        def found():
            for got in self.events(kind)[after:]:
                if got[1] == child and re.fullmatch(pattern, got[2]):
                    return got[2]
            return None
        try:
            return poll(what, found, deadline=10.0)
        except Failure as failure:
            raise Failure(f"{failure}; heard {self.events()!r}") from None

    def close(self):
        stop(self.process, grace=10.0)
        self.reading.join(timeout=5)


def readtree(game, reader):
    done = game.desktop.run(reader, "tree")
    out = done.stdout.decode()
    check(done.returncode == 0, f"reader tree: status {done.returncode}, "
          f"{done.stderr.decode()!r}, {out!r}")
    return out


# Each part's pixels in the client area at 100 %, both corners included: the
# well's frame (its top row above the client area), the score, the key help;
# the status shows nothing, an empty place at the score's. The reader writes
# a line break as \n.
BOXES = {1: (165, -1, 368, 402), 2: (384, 24, 568, 56), 3: (24, 328, 144, 408)}


HELPTEXT = "移動:カーソルキー\\n下まで落とす:SPACE\\n新規ゲーム:N\\nポーズ:P\\n終了:ESC"


def checktree(out, origin, ratio):
    """The tree as reader.exe printed it, for the client area at `origin` on
    the screen drawn at `ratio` device pixels a pixel: each place as the game
    snaps it to its grid, clipped to the client area."""
    lines = out.splitlines()
    ox, oy = origin
    width, height = (math.ceil(n * ratio) for n in CLIENT)

    def at(logical):
        return math.floor(logical * ratio + 0.5)

    def place(child):
        if child == 4:
            left, top, _, _ = BOXES[2]
            return at(left), at(top), 0, 0
        left, top, right, bottom = BOXES[child]
        if child == 1:
            # The frame's last pixel reaches a line into the next.
            line = max(1, math.floor(ratio + 1e-9))
            right, bottom = at(right) + line, at(bottom) + line
        else:
            # A label's box is the device pixels its pixels cover.
            right, bottom = at(right + 1), at(bottom + 1)
        left, top = max(at(left), 0), max(at(top), 0)
        right, bottom = min(right, width), min(bottom, height)
        return left, top, right - left, bottom - top
    expected = [
        f"client 0 role client at {ox} {oy} {width} {height}",
        "client 0 name " + CAPTION,
        "parent the game's window",
        "children 4",
    ]
    roles = {1: "graphic", 2: "statictext", 3: "statictext", 4: "statusbar"}
    names = {1: "ウェル", 2: "SCORE : 0", 3: HELPTEXT, 4: ""}
    for child in range(1, 5):
        left, top, w, h = place(child)
        expected.append(f"child {child} role {roles[child]} at {ox + left} {oy + top} {w} {h}")
        expected.append(f"child {child} name {names[child]}".rstrip())
    for line in expected:
        check(line in [got.rstrip() for got in lines], f"no {line!r} in the tree:\n{out}")
    description = next((line for line in lines if line.startswith("child 1 description ")), "")
    check(re.search("[\u3040-\u30ff\u4e00-\u9fff]", description) and "\\n" not in description,
          f"the well's description {description!r} is no line of Japanese")


def accessible(game, reader):
    listener = Listener(game, reader)
    try:
        origin = tuple(numbers(facts(game)["origin"]))
        out = readtree(game, reader)
        checktree(out, origin, 1.0)
        print("the tree:\n" + out.rstrip())
        # UI Automation reads the window through the program's provider: the
        # form's automation id is its own.
        done = game.desktop.run(reader, "uia")
        told = done.stdout.decode()
        check(done.returncode == 0 and f"uia name {CAPTION}" in told.splitlines()
              and "uia automationid Formmain" in told.splitlines(),
              f"reader uia: status {done.returncode}, {told!r}, {done.stderr.decode()!r}")
        print(told.rstrip())
        poll("a piece in the well", lambda: game.shot().cells())

        game.key("space")
        score = listener.heard("the new score said", "liveregion", 4, r"SCORE : [1-9]\d*", 0)
        listener.heard(f"the score renamed {score!r}", "namechange", 2,
                       re.escape(score).replace(" ", " +"), 0)
        for key, said in (("p", "ポーズ"), ("p", "再開"), ("n", "新規ゲーム、SCORE : 0")):
            before = len(listener.events("liveregion"))
            game.key(key)
            listener.heard(said, "liveregion", 4, re.escape(said), before)
        # The score's name changed twice: by the drop, and back to 0 by N.
        listener.heard("the score renamed at N", "namechange", 2, "SCORE :  0", 1)

        # Three seconds of falling: twelve ticks, each changing the picture,
        # and nothing to say.
        heard = listener.events()
        seen = [game.shot().rgb]

        def ticks():
            now = game.shot().rgb
            if now != seen[-1]:
                seen.append(now)
            return len(seen) > 12
        poll("twelve ticks", ticks, deadline=12 * TICK + 5.0)
        check(listener.events() == heard, f"said while falling: {listener.events()[len(heard):]!r}")
        counted = [kind for kind, _, _ in heard]
        check((counted.count("liveregion"), counted.count("namechange")) == (4, 2),
              f"heard {heard!r}: not four messages and two changes of the score")

        box, drops = drop_to_gameover(game)
        done = game.desktop.run(reader, "box")
        told = done.stdout.decode()
        check(done.returncode == 0 and "dialog class #32770 title Morvane" in told
              and "text Static GAME OVER" in told and "text Button OK" in told,
              f"reader box: status {done.returncode}, {told!r}")
        print("the box:\n" + told.rstrip())
        game.focus(box)
        game.key("Return")
        poll("the program to end after Return", game.ended, deadline=10.0)
        check(game.process.returncode == 0, f"ended with status {game.process.returncode}")
        poll("the reader to see the window gone", lambda: "ended" in listener.lines,
             deadline=10.0)
    finally:
        listener.close()
    print("heard:\n" + "\n".join(line for line in listener.lines if line.startswith("event")))
    print(f"{len(listener.events('liveregion'))} messages, "
          f"{len(listener.events('namechange'))} changes of the score, over {drops} drops")


def accessibletree(game, reader):
    origin = tuple(numbers(facts(game)["origin"]))
    out = readtree(game, reader)
    checktree(out, origin, 1.5)
    print("the tree at 150 %:\n" + out.rstrip())
    game.key("Escape")
    poll("the program to end after Esc", game.ended, deadline=5.0)


def uia(game, client):
    """What a UI Automation client hears while real keys play: the window's
    element by its caption, the new score after a hard drop, ポーズ, 再開 and
    新規ゲーム with the score of 0 as notifications. Under Wine the client says
    in one line why it is skipped (status 77)."""
    process = subprocess.Popen(game.desktop.command(client, "listen"), env=game.desktop.env(),
                               stdout=subprocess.PIPE, text=True, encoding="utf-8")
    lines = []
    reading = threading.Thread(target=lambda: lines.extend(line.rstrip("\n")
                                                           for line in process.stdout),
                               daemon=True)
    reading.start()
    try:
        poll("the client to listen or to say why not",
             lambda: "listening" in lines or process.poll() is not None, deadline=30.0)
        if process.poll() == SKIPPED:
            reading.join(timeout=5)
            print(lines[-1] if lines else "skipped: the client said nothing")
            return SKIPPED
        check("listening" in lines, f"the client ended with status {process.poll()}: {lines!r}")
        check(f"element {CAPTION}" in lines, f"the window's element: {lines!r}")
        poll("a piece in the well", lambda: game.shot().cells())

        def heard(pattern, after):
            return poll(f"a notification {pattern!r}", lambda: next(
                (line for line in lines[after:]
                 if re.fullmatch("notification " + pattern, line)), None))
        game.key("space")
        heard(r"SCORE : [1-9]\d*", 0)
        for key, said in (("p", "ポーズ"), ("p", "再開"), ("n", "新規ゲーム、SCORE : 0")):
            before = len(lines)
            game.key(key)
            heard(re.escape(said), before)
        game.key("Escape")
        poll("the program to end after Esc", game.ended, deadline=5.0)
        poll("the client to see the window gone", lambda: "ended" in lines, deadline=10.0)
    finally:
        stop(process)
    print("heard through UI Automation:\n" + "\n".join(lines))
    return 0


def run(programs, scenario):
    at150 = scenario == "accessible.150"
    with Desktop() as desktop:
        game = DrivenGame(desktop, programs["driver"], programs["morvane"],
                          env={"MORVANE_TEST_DPI": "144"} if at150 else None,
                          size=(860, 633) if at150 else CLIENT)
        game.probe = programs["probe"]
        try:
            if scenario == "uia":
                return uia(game, programs["uia"])
            (accessibletree if at150 else accessible)(game, programs["reader"])
        finally:
            game.close()
    return 0
