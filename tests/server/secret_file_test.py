#!/usr/bin/python3
"""The form secret's own file, with the service run as an ordinary user: made with
mode 0600 at the first start (another user cannot read it), the start refused with
the file and its mode named while group or others may read it, and --secret choosing
another place. Needs root to switch users; skipped otherwise.
usage: secret_file_test.py MIRELO_RANKING"""
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

binary = sys.argv[1]
if os.geteuid() != 0 or not shutil.which("setpriv"):
    print("SKIP: needs root and setpriv to run the service as an ordinary user")
    sys.exit(77)

PLAYER, OTHER = 65534, 65533


def as_user(uid, *command):
    return ["setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups", *command]


def start(db, *extra):
    """Starts the service as PLAYER: (listening, what it wrote to standard error)."""
    process = subprocess.Popen(as_user(PLAYER, binary, "--listen", "127.0.0.1:0", "--db", db, *extra),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    first = process.stdout.readline()
    listening = re.search(r"listening on http://127\.0\.0\.1:\d+", first) is not None
    if listening:
        process.terminate()
    process.wait(timeout=10)
    return listening, process.stderr.read()


def fail(message):
    sys.exit("FAIL: " + message)


work = tempfile.mkdtemp(prefix="mirelo-secret-")
try:
    os.chmod(work, 0o755)
    os.chown(work, PLAYER, PLAYER)
    db = os.path.join(work, "ranking.sqlite")
    secret = db + ".secret"

    listening, errors = start(db)
    if not listening:
        fail("the service did not start: " + errors)
    status = os.stat(secret)
    if stat.S_IMODE(status.st_mode) != 0o600 or status.st_uid != PLAYER:
        fail(f"the secret file has mode {stat.S_IMODE(status.st_mode):04o}, owner {status.st_uid}")
    if not re.fullmatch(r"[0-9a-f]{64}\n", open(secret).read()):
        fail("the secret file holds no secret")
    if subprocess.run(as_user(OTHER, "cat", secret), capture_output=True).returncode == 0:
        fail("another user could read the secret")

    for mode in (0o644, 0o640, 0o604):
        os.chmod(secret, mode)
        listening, errors = start(db)
        if listening or secret not in errors or f"{mode:04o}" not in errors:
            fail(f"a secret file of mode {mode:04o} was not refused by name and mode: {errors!r}")
    os.chmod(secret, 0o600)
    if not start(db)[0]:
        fail("the service did not start again once the file was 0600")

    elsewhere = os.path.join(work, "forms.key")
    if not start(db, "--secret", elsewhere)[0] or stat.S_IMODE(os.stat(elsewhere).st_mode) != 0o600:
        fail("--secret did not make its file")
    print("secret file 0600, unreadable by another user, refused at 0644/0640/0604, --secret honoured")
finally:
    shutil.rmtree(work)
