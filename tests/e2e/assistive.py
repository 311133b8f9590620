"""What the end-to-end tests of assistive technology share: a D-Bus session of
their own with the accessibility bus in it, and the program's accessible tree
and events read through pyatspi (Debian's python3-pyatspi, for /usr/bin/python3).

A script calls insession() first: it runs itself again under dbus-run-session,
so that every bus it starts ends with it.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import tty

from harness import Failure, check, poll, stop

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def insession():
    """Runs this script again inside a D-Bus session of its own, unless it is
    already in it."""
    if os.environ.get("MORVANE_A11Y_SESSION") == "1":
        return
    env = {k: v for k, v in os.environ.items()
           if k not in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS")}
    env["MORVANE_A11Y_SESSION"] = "1"
    os.execvpe("dbus-run-session", ["dbus-run-session", "--", sys.executable, *sys.argv], env)


class Accessibility:
    """The accessibility bus of this session, launched at once, for the X
    server `x`. With `always_on` Qt's bridge is on without a screen reader;
    without it, it waits for one to say it listens, as on a desktop."""

    def __init__(self, x, always_on=True):
        self.x = x
        self.always_on = always_on

    def __enter__(self):
        self.launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"], env=self.x.env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        poll("the accessibility bus", self.address)
        # The program and every client find the bus through the session.
        if self.always_on:
            self.x.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.x.env.pop("NO_AT_BRIDGE", None)
        return self

    def bus(self):
        done = subprocess.run(["dbus-send", "--session", "--print-reply=literal",
                               "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                              capture_output=True, text=True, env=self.x.env, timeout=10)
        check(done.returncode == 0, "no address of the accessibility bus")
        return done.stdout.strip()

    def registered(self):
        """The events some client of the accessibility bus listens for."""
        done = subprocess.run(["dbus-send", "--bus=" + self.bus(), "--print-reply",
                               "--dest=org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                               "org.a11y.atspi.Registry.GetRegisteredEvents"],
                              capture_output=True, text=True, env=self.x.env, timeout=10)
        return done.stdout if done.returncode == 0 else ""

    def address(self):
        # Asked of the session bus itself: asking org.a11y.Bus would start a
        # second launcher through D-Bus activation.
        done = subprocess.run(["dbus-send", "--session", "--print-reply",
                               "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
                              capture_output=True, env=self.x.env, timeout=10)
        return done.returncode == 0 and b"boolean true" in done.stdout

    def __exit__(self, *exc):
        stop(self.launcher)


def others():
    """The process ids of the Orcas this user runs."""
    done = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True,
                          text=True, timeout=10)
    return done.stdout.split()


class Orca:
    """Debian's screen reader Orca, headless, in the session of `bus` (an
    Accessibility): a home of its own, its settings in memory. Its debug file
    is a terminal read as it is written: Python writes a file line by line
    only to a terminal, in blocks otherwise. Ready once it listens for windows
    being activated; stopped with TERM, then KILL."""

    SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'")

    def __init__(self, bus):
        self.bus = bus

    def __enter__(self):
        # Orca refuses to start beside another Orca of the same user, even in
        # another session: wait for one that another run of the tests has
        # started (CTest's lock keeps one run's own tests in turn).
        poll("no other Orca of this user to run (pgrep -u %d -x orca)" % os.getuid(),
             lambda: not others(), deadline=180.0, every=0.5)
        self.home = tempfile.mkdtemp(prefix="morvane-orca-")
        env = dict(self.bus.x.env, HOME=self.home, GSETTINGS_BACKEND="memory",
                   XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                   XDG_DATA_HOME=os.path.join(self.home, "data"),
                   XDG_CACHE_HOME=os.path.join(self.home, "cache"))
        self.master, slave = os.openpty()
        tty.setraw(slave)
        self.text = bytearray()
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()
        self.process = subprocess.Popen(["orca", "--debug-file", os.ttyname(slave)], env=env,
                                        stdin=subprocess.DEVNULL, stdout=slave,
                                        stderr=subprocess.STDOUT)
        os.close(slave)
        try:
            poll("Orca to listen", lambda: self.process.poll() is not None
                 or "Window:Activate" in self.bus.registered(), deadline=60.0)
            check(self.process.poll() is None, f"Orca ended at start: {self.tail()}")
        except BaseException:
            self.__exit__()
            raise
        return self

    def read(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:  # the terminal's last writer has gone
                return
            if not chunk:
                return
            with self.lock:
                self.text += chunk

    def tail(self):
        with self.lock:
            return bytes(self.text[-2000:]).decode(errors="replace")

    def said(self):
        """Every utterance so far, in order."""
        with self.lock:
            text = bytes(self.text).decode(errors="replace")
        return self.SPEECH.findall(text)

    def waitfor(self, what, pattern, after=0, deadline=15.0):
        """Waits for an utterance past the first `after` that matches
        `pattern`; returns its index."""
        def found():
            for i, utterance in enumerate(self.said()[after:], after):
                if re.search(pattern, utterance):
                    return i + 1
            return 0
        try:
            return poll(f"Orca to say {what}", found, deadline=deadline) - 1
        except Failure as failure:
            said = self.said()
            raise Failure(f"{failure}; it said {said[after:]!r}, before that {said[:after]!r}"
                          ) from None

    def __exit__(self, *exc):
        stop(self.process)
        self.reader.join(timeout=5)
        os.close(self.master)
        shutil.rmtree(self.home, ignore_errors=True)


class Event:
    """An accessibility event as it arrived: its type, its source's role and
    name then, and its first detail (1 for a state set)."""

    def __init__(self, kind, role, name, detail):
        self.type, self.role, self.name, self.detail = kind, role, name, detail

    def __repr__(self):
        return f"{self.type} {self.role} {self.name!r} {self.detail}"


class Tree:
    """The accessible objects of the application named `name`, and the events
    it sends, pumped from GLib's main context while polling."""

    def __init__(self, name):
        import pyatspi  # noqa: PLC0415 (only in the session made above)
        from gi.repository import GLib  # noqa: PLC0415
        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.name = name
        self.events = []
        pyatspi.Registry.registerEventListener(
            self.record, "object:state-changed:showing", "object:state-changed:focused",
            "object:property-change:accessible-name")

    def record(self, event):
        # Read as it arrives: the client's cache holds the source's name as
        # of this event, which a later name change overwrites.
        try:
            self.events.append(Event(event.type, event.source.getRoleName(), event.source.name,
                                     event.detail1))
        except Exception:  # an object gone before it was read
            pass

    def pump(self):
        while self.context.iteration(False):
            pass

    def poll(self, what, condition, deadline=10.0):
        def pumped():
            self.pump()
            return condition()
        try:
            return poll(what, pumped, deadline=deadline)
        except Failure as failure:
            told = "\n".join(repr(e) for e in self.events[-20:])
            raise Failure(f"{failure}; the last events told:\n{told}") from None

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == self.name:
                return app
        return None

    def find(self, root, role, name=None):
        """The first object under `root` (itself included) with the role
        name and, if given, the name."""
        if root is None:
            return None
        try:
            if root.getRoleName() == role and (name is None or root.name == name):
                return root
            for i in range(root.childCount):
                found = self.find(root.getChildAtIndex(i), role, name)
                if found is not None:
                    return found
        except Exception:  # an object gone while it was read
            return None
        return None


def squeezed(text):
    return re.sub(" +", " ", text)


class Announcements:
    """What the program's notification was shown with, in order."""

    def __init__(self, tree):
        self.tree = tree
        self.said = []

    def update(self):
        self.tree.pump()
        self.said = [e.name for e in self.tree.events
                     if e.role == "notification" and e.type == "object:state-changed:showing"
                     and e.detail == 1]
        return self.said

    def next(self, what, after):
        """Waits for an announcement past the first `after` ones; returns it."""
        self.tree.poll(what, lambda: len(self.update()) > after)
        return self.said[after]


def describe(node, depth=0):
    """The tree under `node` as indented lines of role and name, for messages."""
    lines = ["  " * depth + f"{node.getRoleName()} {node.name!r}"]
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            lines.extend(describe(child, depth + 1))
    return lines


__all__ = ["Accessibility", "Announcements", "Failure", "Orca", "Tree", "check", "describe",
           "insession", "squeezed", "stop"]
