"""A minimal X11 client over the display's Unix socket, standard library only:
enough to read a pixel of the screen and to ask a window to close as a window
manager does. Used by the end-to-end tests and the benchmarks.
"""

import socket
import struct


class X:
    def __init__(self, display):
        number = display.split(":")[1].split(".")[0]
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(f"/tmp/.X11-unix/X{number}")
        self.sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = self._read(8)
        if head[0] != 1:
            raise RuntimeError("the X server refused the connection")
        body = self._read(struct.unpack("<H", head[6:8])[0] * 4)
        vendor, = struct.unpack("<H", body[16:18])
        formats = body[21]
        at = 32 + (vendor + 3) // 4 * 4 + 8 * formats
        self.root, = struct.unpack("<I", body[at:at + 4])
        self.width, self.height = struct.unpack("<HH", body[at + 20:at + 24])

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
        self.sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, self.root, x, y, 1, 1, 0xFFFFFFFF))
        data = self._reply("GetImage")[32:]
        return data[2], data[1], data[0]

    def area(self, x, y, width, height):
        """The raw pixels of a rectangle of the screen, for comparing."""
        self.sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, self.root, x, y, width, height,
                                      0xFFFFFFFF))
        return self._reply("GetImage")[32:]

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
