#!/usr/bin/env python3
"""The web command's server (scripts/serve.py) and what the web download's
README.txt says of servers: over a folder of one file a type, serve.py sends
each with the README's type and prints its address alone and a line for a
request that fails (a line a request with --log), and one line where the port
is taken; Python's own http.server,
which the README names, sends each of the README's types without the charset,
as the README says.

Usage: serve_test.py SOURCE_DIR
"""

import os
import re
import socket
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAILED {what}")


def readme_types(source):
    with open(os.path.join(source, "packaging", "web", "README.txt"), encoding="utf-8") as readme:
        return dict(re.findall(r"^ {4}(\.\w+) +(\S.*)$", readme.read(), re.MULTILINE))


def started(command, folder, pattern):
    """COMMAND run in FOLDER until its stdout's first line matches PATTERN,
    whose group is the port; the process and the port."""
    process = subprocess.Popen(command, cwd=folder, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    line = process.stdout.readline()
    found = re.fullmatch(pattern, line.rstrip("\n"))
    if not found:
        process.kill()
        raise SystemExit(f"FAILED {command[1]} started with {line!r}: {process.stderr.read()!r}")
    return process, int(found.group(1))


def types_sent(port, names):
    sent = {}
    for name in names:
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/{name}", timeout=30) as answer:
            sent[name] = answer.headers["Content-Type"]
    return sent


def stopped(process):
    process.terminate()
    out, err = process.communicate(timeout=30)
    return out, err


def ours(source, folder, names, expected):
    serve = os.path.join(source, "scripts", "serve.py")
    address = r"Morvane: http://127\.0\.0\.1:(\d+)/ \(Ctrl-C stops the server\)"
    for logged in (False, True):
        command = [sys.executable, serve, folder, "0"] + (["--log"] if logged else [])
        process, port = started(command, folder, address)
        try:
            sent = types_sent(port, names)
            try:
                urllib.request.urlopen(f"http://127.0.0.1:{port}/missing.js", timeout=30)
            except urllib.error.HTTPError as error:
                check(error.code == 404, f"serve.py: a missing file answered {error.code}")
        finally:
            out, err = stopped(process)
        what = "serve.py --log" if logged else "serve.py"
        check(sent == expected, f"{what}: types {sent}, the README's {expected}")
        check(out == "", f"{what}: stdout after the address {out!r}")
        requests = [line for line in err.splitlines() if '"GET /' in line]
        # The missing file's request is said either way, once.
        check(len(requests) == (len(names) + 1 if logged else 1)
              and len(err.splitlines()) == len(requests)
              and sum('"GET /missing.js HTTP/1.1" 404' in line for line in requests) == 1,
              f"{what}: {len(requests)} lines of the access log for {len(names) + 1} requests: {err!r}")
    taken = socket.socket()
    taken.bind(("127.0.0.1", 0))
    taken.listen()
    try:
        done = subprocess.run([sys.executable, serve, folder, str(taken.getsockname()[1])],
                              capture_output=True, text=True, timeout=30)
    finally:
        taken.close()
    check(done.returncode == 1 and done.stdout == "" and done.stderr.count("\n") == 1
          and done.stderr.startswith("web: cannot serve on 127.0.0.1 port "),
          f"serve.py on a taken port: status {done.returncode}, {done.stdout!r}, {done.stderr!r}")


def pythons(folder, names, expected):
    command = [sys.executable, "-u", "-m", "http.server", "0", "--bind", "127.0.0.1"]
    process, port = started(command, folder, r"Serving HTTP on 127\.0\.0\.1 port (\d+) .*")
    try:
        sent = types_sent(port, names)
    finally:
        stopped(process)
    bare = {name: kind.split(";")[0] for name, kind in expected.items()}
    check(sent == bare, f"http.server: types {sent}, the README's without charset {bare}")


def main():
    source = os.path.abspath(sys.argv[1])
    types = readme_types(source)
    check(len(types) == 8, f"the README's table of types: {types}")
    with tempfile.TemporaryDirectory() as folder:
        names = []
        for extension in types:
            names.append("file" + extension)
            with open(os.path.join(folder, names[-1]), "w") as out:
                out.write("x")
        expected = {"file" + extension: kind for extension, kind in types.items()}
        ours(source, folder, names, expected)
        pythons(folder, names, expected)
    print(f"serve.py and http.server against the README's {len(types)} types: "
          f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
