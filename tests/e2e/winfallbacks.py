"""What morvane.exe does where the system lacks something: fonts, and the
functions it looks up at run time. The scenarios are windows.py's:

  nojapanese  with no Japanese font known to the system (a fontconfig of DejaVu
              alone, FONTCONFIG_FILE, and nothing of the prefix's fonts from
              elsewhere), the help and the score are the same pixels as with
              the gothic installed: the program's own gothic draws them;
  fallback    told to go without its own gothic, and where "ＭＳ Ｐゴシック" is not
              to be had (the prefix's mapping of it removed), the help is drawn
              in the installed gothic it falls back to;
  refuse.NAME  each thing the program looks up at run time refused for a test
              (MORVANE_TEST_REFUSE, as a Windows that lacks it), and the game
              then works by its fallback, and says on its standard error that
              it went without each thing refused:
    placement     GetDpiForWindow and AdjustWindowRectExForDpi (Windows 10
                  1607): the window's checks of windows.py's window hold;
    timer         the high-resolution waitable timer (Windows 10 1803): the
                  play of play.py, a row a tick;
    msaa          LresultFromObject: no accessible parts of its own, the
                  system's object for the window is read, and the game plays;
    uia           UiaHostProviderFromHwnd and UiaReturnRawElementProvider: no UI
                  Automation provider of its own, and MSAA's tree is whole;
    notification  UiaRaiseNotificationEvent (Windows 10 1709, and Wine): the
                  whole of winreader.py's accessible, its messages told by MSAA;
    gothic        AddFontMemResourceEx: the help drawn in the system's gothic,
                  pixel for pixel as in its own where the system has IPA P
                  Gothic, and not so where the system has no Japanese font.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play  # noqa: E402
import winreader  # noqa: E402
from driven import Desktop, DrivenGame, facts, numbers  # noqa: E402
from harness import Failure, check, poll  # noqa: E402

SUBSTITUTES = r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes"


# The help's box inside the white frame, in pixels: its five lines of text.
HELP = (24, 328, 145, 409)


def helppixels(programs, mapped, fonts=None, box=None, env=None):
    """The pixels of the help's box (or of `box`) once painted; with the
    prefix's mapping of ＭＳ Ｐゴシック, or not; with the font configuration
    `fonts`, or the system's; the program's environment with `env`."""
    with Desktop(fonts=fonts) as desktop:
        if not mapped:
            done = desktop.run("reg", "delete", SUBSTITUTES, "/v", "ＭＳ Ｐゴシック", "/f")
            check(done.returncode == 0, f"reg delete: status {done.returncode}")
        game = DrivenGame(desktop, programs["driver"], programs["morvane"], env=env)
        try:
            left, top, right, bottom = box or HELP

            def pixels():
                shot = game.shot()
                return b"".join(shot.rgb[(y * shot.width + left) * 3:(y * shot.width + right) * 3]
                                for y in range(top, bottom))

            # The white box painted, with text on it, and the same in two
            # pictures running: the first paint is over.
            seen = [b""]

            def text():
                now = pixels()
                white = now.count(b"\xff\xff\xff")
                painted = (3 * white > len(now) // 2 and 3 * white < len(now) if box is None
                           else now.count(b"\0\0\0") < len(now) // 3)
                done = now == seen[0] and painted
                seen[0] = now
                return now if done else None
            return poll("the help's text", text)
        finally:
            game.close()


# A font configuration that knows DejaVu alone, none of whose faces holds a
# kana: a system with no Japanese font at all.
NOJAPANESE = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>{cache}</cachedir></fontconfig>
"""


SCOREBOX = (384, 24, 569, 57)


def fontconfig(folder):
    """A font configuration in `folder` that knows no Japanese font, checked
    so by fontconfig itself."""
    config = os.path.join(folder, "fonts.conf")
    with open(config, "w", encoding="utf-8") as f:
        f.write(NOJAPANESE.format(cache=os.path.join(folder, "cache")))
    listed = subprocess.run(["fc-list", ":lang=ja"], env=dict(os.environ, FONTCONFIG_FILE=config),
                            capture_output=True, text=True, timeout=60)
    check(listed.returncode == 0 and not listed.stdout.strip(),
          f"the font configuration knows Japanese fonts: {listed.stdout!r}")
    return config


def nojapanese(programs):
    """With no Japanese font known to the system (a fontconfig of its own that
    holds DejaVu alone, FONTCONFIG_FILE), the help and the score are the same
    pixels as with the gothic installed and mapped: every help line drawn in
    the program's own gothic."""
    folder = tempfile.mkdtemp(prefix="morvane-fonts-")
    try:
        config = fontconfig(folder)
        for what, box in (("help", None), ("score", SCOREBOX)):
            mapped = helppixels(programs, True, box=box)
            bare = helppixels(programs, True, fonts=config, box=box)
            differ = sum(mapped[i:i + 3] != bare[i:i + 3] for i in range(0, len(mapped), 3))
            check(differ == 0, f"{differ} pixels of the {what} differ with no Japanese font")
            print(f"no Japanese font known: the {what}'s {len(mapped) // 3} pixels as with the "
                  "gothic installed")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def fallback(programs):
    """Without its own gothic, where ＭＳ Ｐゴシック is not to be had (the prefix's
    mapping of it removed), the help is drawn in the installed gothic it falls
    back to, IPAPGothic here: the same pixels as with the mapping, where a face
    without the kana would show boxes."""
    env = {"MORVANE_TEST_REFUSE": "AddFontMemResourceEx"}
    mapped = helppixels(programs, True, env=env)
    missing = helppixels(programs, False, env=env)
    differ = sum(mapped[i:i + 3] != missing[i:i + 3] for i in range(0, len(mapped), 3))
    check(differ == 0, f"{differ} pixels of the help differ from those in the mapped gothic")
    print("without its gothic and without ＭＳ Ｐゴシック the help is drawn pixel for pixel as in "
          "the gothic it maps to")



def placement(game, programs):
    # windows.py runs this module's scenarios: imported once it has loaded.
    import windows
    windows.window(game)


def timer(game, programs):
    play.play(game)


def msaa(game, programs):
    out = winreader.readtree(game, programs["reader"])
    check("children 0" in out.splitlines() and "ウェル" not in out,
          f"the system's object for the window expected, read:\n{out}")
    poll("a piece in the well", lambda: game.shot().cells())
    game.key("Escape")
    poll("the program to end after Esc", game.ended, deadline=5.0)
    print("the system's object for the window read:\n" + out.rstrip())


def uia(game, programs):
    told = game.desktop.run(programs["reader"], "uia").stdout.decode()
    check("uia automationid Formmain" not in told.splitlines(),
          f"the program's own provider answered: {told!r}")
    origin = tuple(numbers(facts(game)["origin"]))
    winreader.checktree(winreader.readtree(game, programs["reader"]), origin, 1.0)
    game.key("Escape")
    poll("the program to end after Esc", game.ended, deadline=5.0)
    print(f"no provider of its own ({told.strip()!r}); MSAA's tree whole")


def notification(game, programs):
    winreader.accessible(game, programs["reader"])


def gothic(programs):
    env = {"MORVANE_TEST_REFUSE": "AddFontMemResourceEx"}
    own, system = helppixels(programs, True), helppixels(programs, True, env=env)
    differ = sum(own[i:i + 3] != system[i:i + 3] for i in range(0, len(own), 3))
    check(differ == 0, f"{differ} pixels of the help differ between its gothic and the system's")
    folder = tempfile.mkdtemp(prefix="morvane-fonts-")
    try:
        bare = helppixels(programs, True, fonts=fontconfig(folder), env=env)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    differ = sum(own[i:i + 3] != bare[i:i + 3] for i in range(0, len(own), 3))
    check(differ > 0, "with no Japanese font and without its gothic the help is drawn the same")
    print(f"without its gothic: the system's IPA P Gothic draws the help pixel for pixel as its "
          f"own; with no Japanese font {differ} of its {len(own) // 3} pixels differ")


REFUSALS = {
    "refuse.placement": ("GetDpiForWindow,AdjustWindowRectExForDpi", placement),
    "refuse.timer": ("CREATE_WAITABLE_TIMER_HIGH_RESOLUTION", timer),
    "refuse.msaa": ("LresultFromObject", msaa),
    "refuse.uia": ("UiaHostProviderFromHwnd,UiaReturnRawElementProvider", uia),
    "refuse.notification": ("UiaRaiseNotificationEvent", notification),
    "refuse.gothic": ("AddFontMemResourceEx", None),
}
SCENARIOS = ["nojapanese", "fallback", *REFUSALS]


def refuse(programs, scenario):
    names, act = REFUSALS[scenario]
    if act is None:
        return gothic(programs)
    with Desktop() as desktop:
        game = DrivenGame(desktop, programs["driver"], programs["morvane"],
                          env={"MORVANE_TEST_REFUSE": names})
        game.probe = programs["probe"]
        try:
            act(game, programs)
            for name in names.split(","):
                said = f"morvane: for a test, without {name}"
                poll(f"the program to say {said!r}", lambda: said in game.errors, deadline=5.0)
        finally:
            game.close()
    print(f"without {names}: as above")


def run(programs, scenario):
    if scenario == "nojapanese":
        nojapanese(programs)
    elif scenario == "fallback":
        fallback(programs)
    elif scenario in REFUSALS:
        refuse(programs, scenario)
    else:
        raise Failure(f"no scenario {scenario!r} here")
    return 0
