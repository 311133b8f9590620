#!/usr/bin/env python3
"""The web command's server: a folder served on the loopback until Ctrl-C,
each file with the type that the page's README.txt names (text in UTF-8 said
so), quiet: it prints the address once it listens, and nothing for a request that
succeeds unless asked; a request that fails, and a port taken, are still said.

Usage: serve.py FOLDER PORT [--log]   (PORT 0: any free port; --log prints
a line of the access log a request)
"""

import functools
import http.server
import sys

# As packaging/web/README.txt lists them; tests/scripts/serve_test.py holds the
# two to each other.
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".woff2": "font/woff2",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
    ".txt": "text/plain; charset=utf-8",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = TYPES
    logged = False

    def log_request(self, code="-", size="-"):
        # The access log's line: every request's with --log, else only those
        # that failed (a file not found names its path here).
        if self.logged or (isinstance(code, int) and code >= 400):
            super().log_request(code, size)

    def log_error(self, format, *args):
        # send_error's own "code N, message M" would say again what the
        # request's line says; other errors (a request timed out) go out.
        if not format.startswith("code %d"):
            super().log_error(format, *args)


def main(arguments):
    if len(arguments) not in (2, 3) or arguments[2:] not in ([], ["--log"]):
        print("usage: serve.py FOLDER PORT [--log]", file=sys.stderr)
        return 2
    folder, port = arguments[0], arguments[1]
    Handler.logged = arguments[2:] == ["--log"]
    try:
        server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", int(port)), functools.partial(Handler, directory=folder))
    except (OSError, ValueError, OverflowError) as error:
        print(f"web: cannot serve on 127.0.0.1 port {port}: {error}", file=sys.stderr)
        return 1
    print(f"Morvane: http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops the server)",
          flush=True)
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
