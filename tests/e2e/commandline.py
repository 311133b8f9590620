#!/usr/bin/env python3
"""The program's command line and its start without a display, run as a user
would run it: --help and --version work with no display at all, a bad argument
ends with status 2, a missing display with one line and status 1 (never Qt's
abort), and Qt's own options still reach Qt.

Usage: commandline.py PROGRAM KEYS_FILE
"""

import os
import re
import signal
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Failure, Game, Xserver, check, poll  # noqa: E402

TRY = "; try 'morvane --help'"


def without_display(**extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(extra)
    return env


def absent_display():
    """A display number that no X server on this machine serves."""
    for number in range(700, 1000):
        if not any(os.path.exists(path) for path in
                   (f"/tmp/.X11-unix/X{number}", f"/tmp/.X{number}-lock")):
            return f":{number}"
    raise Failure("every display from :700 to :999 is taken")


def run(program, arguments, env):
    done = subprocess.run([program, *arguments], env=env, capture_output=True, timeout=60,
                          cwd="/")
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def main():
    program, keys = os.path.abspath(sys.argv[1]), open(sys.argv[2], encoding="utf-8").read()
    nothing = without_display()
    absent = absent_display()
    # (what, arguments, environment, status, stdout, stderr); None: not checked here.
    cases = [
        ("--version", ["--version"], nothing, 0, f"morvane {os.environ['MORVANE_VERSION']}\n", ""),
        ("--help", ["--help"], nothing, 0, None, ""),
        ("-h", ["-h"], nothing, 0, None, ""),
        ("an unknown option", ["--fast"], nothing, 2, "",
         "morvane: unknown option '--fast'" + TRY + "\n"),
        ("an argument", ["level9"], nothing, 2, "",
         "morvane: unexpected argument 'level9'" + TRY + "\n"),
        ("no display at all", [], nothing, 1, "",
         "morvane: needs a graphical session, but no display is reachable "
         "(DISPLAY unset, WAYLAND_DISPLAY unset)\n"),
        ("-platform xcb, a display nobody serves", ["-platform", "xcb"],
         without_display(DISPLAY=absent), 1, "",
         f"morvane: the platform 'xcb' (-platform) finds no X server at DISPLAY=\"{absent}\"; "
         "no Wayland compositor is reachable either (WAYLAND_DISPLAY unset)\n"),
        ("QT_QPA_PLATFORM=bogus", [], without_display(QT_QPA_PLATFORM="bogus"), 1, "",
         re.compile(r"morvane: the platform 'bogus' \(QT_QPA_PLATFORM\) is not installed; "
                    r"available: xcb, wayland, [a-z0-9, -]*offscreen[a-z0-9, -]*\n")),
        ("-platform bogus", ["-platform", "bogus"], nothing, 1, "",
         re.compile(r"morvane: the platform 'bogus' \(-platform\) is not installed; "
                    r"available: xcb, wayland, [a-z0-9, -]*\n")),
        # libwayland's own line about XDG_RUNTIME_DIR is never printed.
        ("WAYLAND_DISPLAY set, XDG_RUNTIME_DIR unset", [],
         {k: v for k, v in without_display(WAYLAND_DISPLAY="wayland-0").items()
          if k != "XDG_RUNTIME_DIR"}, 1, "",
         "morvane: the platform 'wayland' cannot find its compositor: "
         "WAYLAND_DISPLAY=\"wayland-0\" is a name in XDG_RUNTIME_DIR, which is unset; "
         "no X server is reachable either (DISPLAY unset)\n"),
    ]
    failed = 0
    for what, arguments, env, status, out, err in cases:
        try:
            got_status, got_out, got_err = run(program, arguments, env)
            check(got_status != -signal.SIGABRT, "aborted")
            check(got_status == status, f"status {got_status}, not {status}; stderr {got_err!r}")
            if out is not None:
                check(got_out == out, f"stdout {got_out!r}")
            if isinstance(err, re.Pattern):
                check(err.fullmatch(got_err), f"stderr {got_err!r}")
            else:
                check(got_err == err, f"stderr {got_err!r}")
            if what in ("--help", "-h"):
                check(got_out.startswith("Usage: morvane "), f"usage {got_out!r}")
                check(got_out.endswith("\nKeys:\n" + keys), "the keys differ from the manual's")
            print(f"ok {what}")
        except Failure as failure:
            failed += 1
            print(f"FAILED {what}: {failure}")

    # Qt's own options still reach Qt: under a real X server, chosen by
    # -platform and -display over a DISPLAY that points nowhere.
    try:
        with Xserver() as x:
            env = dict(x.env, DISPLAY=absent, QT_QPA_PLATFORM="offscreen")
            game = Game(x, program, "-platform", "xcb", "-display", x.env["DISPLAY"],
                        "-style", "Fusion", env=env)
            try:
                game.key("Escape")
                poll("the program to end after Esc", game.ended, deadline=5.0)
                check(game.process.returncode == 0, f"status {game.process.returncode}")
            finally:
                game.close()
        print("ok Qt's options")
    except Failure as failure:
        failed += 1
        print(f"FAILED Qt's options: {failure}")

    # Wayland asked for where only an X server runs: the line names the X
    # server as what is there instead.
    try:
        with Xserver() as x:
            env = dict(x.env, QT_QPA_PLATFORM="wayland")
            got_status, got_out, got_err = run(program, [], env)
            check(got_status == 1, f"status {got_status}; stderr {got_err!r}")
            check(got_err == "morvane: the platform 'wayland' (QT_QPA_PLATFORM) finds no Wayland "
                  "compositor (WAYLAND_DISPLAY unset); available: xcb "
                  f"(DISPLAY=\"{x.env['DISPLAY']}\")\n", f"stderr {got_err!r}")
        print("ok QT_QPA_PLATFORM=wayland under X")
    except Failure as failure:
        failed += 1
        print(f"FAILED QT_QPA_PLATFORM=wayland under X: {failure}")

    print(f"{len(cases) + 2 - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
