"""What the end-to-end tests of assistive technology share: a D-Bus session of
their own with the accessibility bus in it, and the program's accessible tree
and events read through pyatspi (Debian's python3-pyatspi, for /usr/bin/python3).

A script calls insession() first: it runs itself again under dbus-run-session,
so that every bus it starts ends with it.
"""

import os
import subprocess
import sys

from harness import Failure, check, poll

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
    server `x`."""

    def __init__(self, x):
        self.x = x

    def __enter__(self):
        self.launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"], env=self.x.env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        poll("the accessibility bus", self.address)
        # The program and every client find the bus through the session.
        self.x.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.x.env["NO_AT_BRIDGE"] = "0"
        return self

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


def stop(process, grace=5.0):
    """Ends `process`: TERM, then KILL if it has not gone after `grace` seconds."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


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


def describe(node, depth=0):
    """The tree under `node` as indented lines of role and name, for messages."""
    lines = ["  " * depth + f"{node.getRoleName()} {node.name!r}"]
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            lines.extend(describe(child, depth + 1))
    return lines


__all__ = ["Accessibility", "Failure", "Tree", "check", "describe", "insession", "stop"]
