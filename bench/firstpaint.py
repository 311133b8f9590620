#!/usr/bin/env python3
"""Times exec to first paint of the program in the X server of $DISPLAY.

Starts PROGRAM, then reads one pixel of the screen over a raw X11 connection
as fast as it can until the centre of the white help box shows there, and
prints the milliseconds from just before the exec. The window is centred on
the screen, so the pixel's place follows from the screen's size.

Usage: firstpaint.py PROGRAM
"""

import os
import socket
import struct
import subprocess
import sys
import time

CLIENT = (573, 422)
HELPBOX = (20, 360)  # a pixel of the white help box left of its text, in the client area


class X:
    def __init__(self, display):
        number = display.split(":")[1].split(".")[0]
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(f"/tmp/.X11-unix/X{number}")
        self.sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, 0, 0))
        head = self.read(8)
        if head[0] != 1:
            raise SystemExit("the X server refused the connection")
        body = self.read(struct.unpack("<H", head[6:8])[0] * 4)
        vendor, = struct.unpack("<H", body[16:18])
        formats = body[21]
        at = 32 + (vendor + 3) // 4 * 4 + 8 * formats
        self.root, = struct.unpack("<I", body[at:at + 4])
        self.width, self.height = struct.unpack("<HH", body[at + 20:at + 24])

    def read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise SystemExit("the X server closed the connection")
            data += chunk
        return data

    def pixel(self, x, y):
        # GetImage, ZPixmap, one pixel of the root window, all planes.
        self.sock.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, self.root, x, y, 1, 1, 0xFFFFFFFF))
        reply = self.read(32)
        if reply[0] != 1:
            raise SystemExit("GetImage failed")
        data = self.read(struct.unpack("<I", reply[4:8])[0] * 4)
        blue, green, red = data[0], data[1], data[2]
        return red, green, blue


def main():
    x = X(os.environ["DISPLAY"])
    left = (x.width - CLIENT[0]) // 2
    top = (x.height - CLIENT[1]) // 2
    # Either way of rounding the centre lands inside the white margin.
    px, py = left + HELPBOX[0], top + HELPBOX[1]
    if x.pixel(px, py) != (0, 0, 0):
        raise SystemExit("the screen is not black before the start")
    start = time.perf_counter()
    program = subprocess.Popen([sys.argv[1]])
    try:
        while x.pixel(px, py) != (255, 255, 255):
            if time.perf_counter() - start > 20:
                raise SystemExit("no paint within 20 s")
        elapsed = time.perf_counter() - start
    finally:
        program.kill()
        program.wait()
    print(f"{elapsed * 1000:.1f}")


if __name__ == "__main__":
    main()
