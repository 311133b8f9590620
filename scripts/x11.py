"""A minimal X11 client over the display's Unix socket, standard library only:
enough to read pixels of a screen, to ask a window to close as a window manager
does, to move the pointer and to press keys through XTEST. Used by the
end-to-end tests and the benchmarks. A display ":N.S" means screen S of it.
"""

import socket
import struct


class X:
    def __init__(self, display):
        number, _, screen = display.split(":")[1].partition(".")
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        # A reply that never comes is a fault of the server: fail, never hang.
        self.sock.settimeout(30)
        self.sock.connect(f"/tmp/.X11-unix/X{number}")
        self.sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = self._read(8)
        if head[0] != 1:
            raise RuntimeError("the X server refused the connection")
        body = self._read(struct.unpack("<H", head[6:8])[0] * 4)
        vendor, = struct.unpack("<H", body[16:18])
        formats = body[21]
        self.keycodes = body[26], body[27]
        at = 32 + (vendor + 3) // 4 * 4 + 8 * formats
        for _ in range(int(screen or 0)):
            at += 40
            for _ in range(body[at - 1]):
                visuals, = struct.unpack("<H", body[at + 2:at + 4])
                at += 8 + 24 * visuals
        self.root, = struct.unpack("<I", body[at:at + 4])
        self.width, self.height = struct.unpack("<HH", body[at + 20:at + 24])
        self.xtest = None

    def close(self):
        self.sock.close()

    def _read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise RuntimeError("the X server closed the connection")
            data += chunk
        return data

    def _reply(self, what):
        reply = self._read(32)
        # Events come to every client unasked (MappingNotify when a key map
        # changes): pass over them.
        while reply[0] > 1:
            reply = self._read(32)
        if reply[0] != 1:
            raise RuntimeError(f"{what} failed with X error {reply[1]}")
        return reply + self._read(struct.unpack("<I", reply[4:8])[0] * 4)

    def pixel(self, x, y):
        """The (red, green, blue) of one pixel of the screen."""
        data = self.area(x, y, 1, 1)
        return data[2], data[1], data[0]

    def area(self, x, y, width, height):
        """The raw pixels of a rectangle of the screen, 4 bytes each (blue, green, red, pad)."""
        self.sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, self.root, x, y, width, height,
                                      0xFFFFFFFF))
        return self._reply("GetImage")[32:]

    def picture(self, window):
        """A window's contents as (width, height, RGB bytes), read straight off
        the server: on a server without compositing, what the screen shows
        there."""
        self.sock.sendall(struct.pack("<BxHI", 14, 2, window))
        width, height = struct.unpack("<HH", self._reply("GetGeometry")[16:20])
        self.sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, window, 0, 0, width, height,
                                      0xFFFFFFFF))
        data = self._reply("GetImage")[32:]
        rgb = bytearray(width * height * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = data[2::4], data[1::4], data[0::4]
        return width, height, bytes(rgb)

    def warp(self, x, y):
        """Moves the pointer to (x, y) of the screen, and the keyboard's focus
        with it: keys go to the window under the pointer, whichever window
        took the focus before."""
        self.sock.sendall(struct.pack("<BxHIIhhHHhh", 41, 6, 0, self.root, 0, 0, 0, 0, x, y))
        # SetInputFocus to PointerRoot, reverting to it too.
        self.sock.sendall(struct.pack("<BBHII", 42, 1, 3, 1, 0))
        self.sync()

    def sync(self):
        """Waits until the server has handled every request sent so far."""
        self.sock.sendall(struct.pack("<BxH", 43, 1))
        self._reply("GetInputFocus")

    def keycode(self, keysym):
        """The first keycode that gives keysym."""
        low, high = self.keycodes
        self.sock.sendall(struct.pack("<BxHBBxx", 101, 2, low, high - low + 1))
        reply = self._reply("GetKeyboardMapping")
        per = reply[1]
        syms = struct.unpack(f"<{(len(reply) - 32) // 4}I", reply[32:])
        for i, sym in enumerate(syms):
            if sym == keysym:
                return low + i // per
        raise RuntimeError(f"no keycode gives keysym {keysym:#x}")

    def key(self, keycode, press):
        """Presses or releases a key through XTEST, as a real keyboard would."""
        if self.xtest is None:
            name = b"XTEST"
            self.sock.sendall(struct.pack("<BxHHxx", 98, 2 + 2, len(name)) + name + b"\0" * 3)
            reply = self._reply("QueryExtension")
            if not reply[8]:
                raise RuntimeError("the X server has no XTEST")
            self.xtest = reply[9]
        self.sock.sendall(struct.pack("<BBHBBxxII8xhh7xB", self.xtest, 2, 9, 2 if press else 3,
                                      keycode, 0, self.root, 0, 0, 0))

    def atom(self, name):
        encoded = name.encode()
        padded = encoded + b"\0" * (-len(encoded) % 4)
        self.sock.sendall(struct.pack("<BBHHxx", 16, 0, 2 + len(padded) // 4, len(encoded)) + padded)
        return struct.unpack("<I", self._reply("InternAtom")[8:12])[0]

    def delete_window(self, window):
        """Sends WM_DELETE_WINDOW to the window's client, as a window manager's close does."""
        protocols, delete = self.atom("WM_PROTOCOLS"), self.atom("WM_DELETE_WINDOW")
        event = struct.pack("<BBHII5I", 33, 32, 0, window, protocols, delete, 0, 0, 0, 0)
        self.sock.sendall(struct.pack("<BBHII", 25, 0, 11, window, 0) + event)
        # A round trip: an error in SendEvent arrives before this reply.
        self.sock.sendall(struct.pack("<BxH", 43, 1))
        self._reply("SendEvent")
