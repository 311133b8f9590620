#!/usr/bin/env python3
"""Every Windows test over one folder of Windows programs (the build's
windows-tests/, or the Windows job's artifact): the host's own tests
(win32_tests.exe) at 96, 144 and 192 dots per inch, every scenario of windows.py
through the driver, and UI Automation's (uia.exe), and where the folder holds the installer, the
install per user and per machine and the quiet uninstall (installed.py). On Windows they run there,
one after another (one desktop, one foreground window); here each runs under
Wine in an Xvfb and a prefix of its own (MORVANE_WINE_BASE copied), several at
once, and a test that fails is given one more try, as the test command's CTest
does (seen under load: Wine starting nothing; morvane.exe under Wine unable to
open its window, "Invalid window handle"); a test that passes on its second
try says what the first one ended on.

Usage: suite.py FOLDER [NAME...]   the tests named (all where none is)
Prints each test's result, the output of each that failed, and at the end
"N skipped" and "N passed, N failed"; ends with status 1 where any failed.
"""

import concurrent.futures
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
e2e = os.path.join(here, "..", "..", "e2e")
sys.path.insert(0, e2e)
from driven import NATIVE, Desktop  # noqa: E402
import windows  # noqa: E402

SKIPPED = 77


def tests(folder):
    """(name, command, environment) of each test."""
    python = sys.executable
    found = []
    for dpi in ("96", "144", "192"):
        program = os.path.join(folder, "win32_tests.exe")
        command = [program] if NATIVE else [python, os.path.join(here, "run.py"), program]
        found.append((f"win32_tests.Replay.dpi{dpi}", command, {"MORVANE_TEST_DPI": dpi}))
    for scenario in windows.SCENARIOS:
        found.append((f"win32.e2e.{scenario}",
                      [python, os.path.join(e2e, "windows.py"), folder, scenario], {}))
    if any(name.endswith("-setup.exe") for name in os.listdir(folder)):
        for mode in ("peruser", "permachine", "zip"):
            found.append((f"win32.installer.{mode}",
                          [python, os.path.join(here, "installed.py"), folder, mode], {}))
    return found


def attempt(name, command, env):
    started = time.monotonic()
    done = subprocess.run(command, env=dict(os.environ, **env), capture_output=True, timeout=600)
    output = (done.stdout + done.stderr).decode(errors="replace")
    return done.returncode, output, time.monotonic() - started


def run(test):
    name, command, env = test
    status, output, took = attempt(name, command, env)
    if status not in (0, SKIPPED) and not NATIVE:
        first = (output.strip().splitlines() or ["no output at all"])[-1]
        status, output, took = attempt(name, command, env)
        output = f"(tried again; the first time: {first})\n" + output
    return name, status, output, took


def system(folder):
    """The version of Windows the tests run on, as the driver reads it."""
    with Desktop() as desktop:
        done = subprocess.run(desktop.command(os.path.join(folder, "morvane_driver.exe")),
                              input=b"system\n", env=desktop.env(), capture_output=True,
                              timeout=120)
    return done.stdout.decode(errors="replace").strip() or f"status {done.returncode}"


def main():
    folder = os.path.abspath(sys.argv[1])
    print(f"Windows: {system(folder)}" + ("" if NATIVE else " (Wine)"), flush=True)
    chosen = tests(folder)
    if sys.argv[2:]:
        chosen = [test for test in chosen if test[0] in sys.argv[2:]]
    jobs = 1 if NATIVE else max(1, min(len(chosen), os.cpu_count() or 1))
    passed = failed = skipped = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        for name, status, output, took in pool.map(run, chosen):
            if status == 0:
                passed += 1
                again = output.splitlines()[0] if output.startswith("(tried again") else ""
                print(f"ok {name} ({took:.1f} s) {again}".rstrip(), flush=True)
            elif status == SKIPPED:
                skipped += 1
                last = output.strip().splitlines()[-1:] or ["no reason given"]
                last = [last[0].removeprefix("skipped: ")]
                print(f"skipped {name}: {last[0]}", flush=True)
            else:
                failed += 1
                print(f"FAILED {name} (status {status}, {took:.1f} s):\n{output}", flush=True)
    print(f"{skipped} skipped")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
