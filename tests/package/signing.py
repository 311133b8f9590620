#!/usr/bin/env python3
"""Signing as the release does it when given a certificate, with a throwaway
one: openssl makes a self-signed code-signing certificate (PKCS#12, with a
password) and a time-stamping authority's; an RFC 3161 authority of this test's
own, on the loopback address, answers with openssl ts. scripts/sign.sh signs a
copy of the release's morvane.exe, and makensis makes the installer from it
with the same command for its uninstaller and itself (-DSIGN). Then
osslsigncode verify accepts each of the three, its signature and its time stamp
(given the two certificates as the trusted ones); the signed morvane.exe runs
under Wine, the signed installer installs it per user there, and the installed
uninstaller, signed too, removes it; and a copy of each with one byte changed
is refused.

Usage: signing.py MAKENSIS NSI VERSION STAGING ICON BASEPREFIX WORKDIR"""
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading

sys.dont_write_bytecode = True
from installer import Wine, uninstall  # noqa: E402  (which puts tests/e2e on the path)
import harness  # noqa: E402
from harness import Failure, check  # noqa: E402

TOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SIGN = os.path.join(TOP, "scripts", "sign.sh")
PASSWORD = "throwaway password"
TSA_CONFIG = """[ tsa ]
default_tsa = here
[ here ]
serial = {work}/serial
crypto_device = builtin
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
"""


def openssl(*arguments, cwd):
    subprocess.run(["openssl", *arguments], cwd=cwd, check=True, capture_output=True, timeout=60)


def certificates(work):
    """The signer's certificate (signer.p12, signer.pem) and the time-stamping
    authority's (tsa.pem, tsa.key), each self-signed, for two days."""
    for name, subject, usage in (("signer", "Morvane test signer", "codeSigning"),
                                 ("tsa", "Morvane test time stamps", "critical,timeStamping")):
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                "-keyout", f"{name}.key", "-out", f"{name}.pem", "-subj", f"/CN={subject}",
                "-addext", f"extendedKeyUsage={usage}",
                "-addext", "keyUsage=critical,digitalSignature", cwd=work)
    openssl("pkcs12", "-export", "-inkey", "signer.key", "-in", "signer.pem",
            "-out", "signer.p12", "-passout", f"pass:{PASSWORD}", cwd=work)
    with open(os.path.join(work, "tsa.cnf"), "w") as f:
        f.write(TSA_CONFIG.format(work=work))
    with open(os.path.join(work, "serial"), "w") as f:
        f.write("01\n")


def authority(work):
    """An RFC 3161 time-stamping authority on 127.0.0.1: each query posted is
    answered by openssl ts -reply. Returns the server, started."""
    asked = []

    class Stamp(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            query = self.rfile.read(int(self.headers["Content-Length"]))
            folder = tempfile.mkdtemp(dir=work)
            with open(os.path.join(folder, "query"), "wb") as f:
                f.write(query)
            subprocess.run(["openssl", "ts", "-reply", "-config", "tsa.cnf",
                            "-queryfile", os.path.join(folder, "query"), "-signer", "tsa.pem",
                            "-inkey", "tsa.key", "-out", os.path.join(folder, "reply")],
                           cwd=work, check=True, capture_output=True, timeout=60)
            with open(os.path.join(folder, "reply"), "rb") as f:
                reply = f.read()
            asked.append(len(query))
            self.send_response(200)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

        def log_message(self, *_):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Stamp)
    server.asked = asked
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def verify(work, path):
    """osslsigncode verify of path, the test's two certificates trusted:
    (status, output)."""
    result = subprocess.run(["osslsigncode", "verify", "-CAfile", os.path.join(work, "signer.pem"),
                             "-TSA-CAfile", os.path.join(work, "tsa.pem"), "-in", path],
                            capture_output=True, text=True, timeout=60)
    return result.returncode, result.stdout + result.stderr


def accepted(work, path, what):
    status, said = verify(work, path)
    check(status == 0 and "Signature verification: ok" in said
          and "Timestamp Server Signature verification: ok" in said,
          f"osslsigncode verify refuses the signed {what} (status {status}):\n{said[-600:]}")


def changed(work, path, what):
    """A copy of path with one byte inside what the signature covers changed
    is refused."""
    copy = os.path.join(work, "changed-" + os.path.basename(path))
    shutil.copy(path, copy)
    with open(copy, "r+b") as f:
        at = os.path.getsize(copy) // 3
        f.seek(at)
        byte = f.read(1)
        f.seek(at)
        f.write(bytes([byte[0] ^ 0xFF]))
    status, said = verify(work, copy)
    check(status != 0, f"the {what} with byte {at} changed passes the check:\n{said[-400:]}")


def same(one, other):
    with open(one, "rb") as a, open(other, "rb") as b:
        return a.read() == b.read()


def signed(arguments, work, environment):
    """The signed program and the signed installer made from it."""
    makensis, nsi, version, staging, icon = arguments
    copy = os.path.join(work, "staging")
    shutil.copytree(staging, copy)
    program = os.path.join(copy, "morvane.exe")
    subprocess.run(["bash", SIGN, program], env=environment, check=True, timeout=120)
    installer = os.path.join(work, "setup.exe")
    made = subprocess.run([makensis, "-V2", "-INPUTCHARSET", "UTF8", f"-DVERSION={version}",
                           f"-DSTAGING={copy}", f"-DICON={icon}", f"-DOUTFILE={installer}",
                           f"-DSIGN=bash {SIGN}", nsi],
                          env=environment, capture_output=True, text=True, timeout=300)
    check(made.returncode == 0, f"makensis with signing: {made.stdout}{made.stderr}")
    return program, installer


def main():
    arguments, base, workdir = sys.argv[1:6], sys.argv[6], sys.argv[7]
    version = arguments[2]
    work = tempfile.mkdtemp(prefix="signing-", dir=os.path.abspath(workdir))
    server = None
    try:
        certificates(work)
        server = authority(work)
        environment = dict(os.environ, MORVANE_SIGN_PKCS12=os.path.join(work, "signer.p12"),
                           MORVANE_SIGN_PASSWORD=PASSWORD,
                           MORVANE_TIMESTAMP_URL=f"http://127.0.0.1:{server.server_address[1]}/")
        program, installer = signed(arguments, work, environment)
        # morvane.exe, the uninstaller and the installer: three stamps.
        check(len(server.asked) == 3, f"{len(server.asked)} time stamps asked for, not 3")
        accepted(work, program, "morvane.exe")
        accepted(work, installer, "installer")
        with harness.Xserver() as x:
            wine = Wine(base, work, x, "C.UTF-8")
            try:
                ran = wine.run(program, "--version")
                check(ran.returncode == 0 and version in ran.stdout,
                      f"signed morvane.exe --version: {ran.returncode} {ran.stdout!r}")
                ran = wine.run(installer, "/S", "/CurrentUser", setup=True)
                check(ran.returncode == 0, f"the signed installer ended with {ran.returncode}")
                entry = wine.key("HKCU")
                folder = entry.get("InstallLocation", "")
                check(folder, "no entry after the signed install")
                uninstaller = os.path.join(wine.unix(folder), "uninstall.exe")
                accepted(work, uninstaller, "uninstaller")
                check(same(os.path.join(wine.unix(folder), "morvane.exe"), program),
                      "the installed morvane.exe is not the signed one")
                changed(work, uninstaller, "uninstaller")
                uninstall(wine, entry)
                wine.wait()
                check(not os.path.exists(wine.unix(folder)), f"{folder} left by the uninstaller")
            finally:
                wine.close()
        changed(work, program, "morvane.exe")
        changed(work, installer, "installer")
        print("signed morvane.exe, the uninstaller and the installer, each with its time stamp, "
              "accepted; they run under Wine; a byte changed in each is refused")
    except Failure as failure:
        print(f"FAIL signing: {failure}", file=sys.stderr)
        return 1
    finally:
        if server:
            server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
