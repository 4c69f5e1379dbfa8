#!/usr/bin/python3
"""The form secret's own file, with the service run as an ordinary user: made with
mode 0600 at the first start (another user cannot read it), the start refused with
the file and its mode named while group or others may read it (and no new database
left behind), and --secret choosing another place. Needs root to switch users;
skipped otherwise.
usage: secret_file_test.py MIRELO_RANKING"""
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import threading

binary = sys.argv[1]
if os.geteuid() != 0 or not shutil.which("setpriv"):
    print("SKIP: needs root and setpriv to run the service as an ordinary user")
    sys.exit(77)

PLAYER, OTHER = 65534, 65533


def as_user(uid, *command):
    return ["setpriv", f"--reuid={uid}", f"--regid={uid}", "--clear-groups", *command]


# Each start and stop waits for what the service writes, never for a set time; this
# bound only ends a service that hangs (a start takes milliseconds on a quiet machine).
DEADLINE_SECONDS = 30


def start(db, *extra):
    """Starts the service as PLAYER and stops it once it listens: (listened, what it
    wrote to standard error). A run that listened must stop cleanly on SIGTERM."""
    with subprocess.Popen(as_user(PLAYER, binary, "--listen", "127.0.0.1:0", "--db", db, *extra),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True) as process:
        hung = threading.Event()

        def end_hung_service():
            hung.set()
            process.kill()

        watchdog = threading.Timer(DEADLINE_SECONDS, end_hung_service)
        watchdog.start()
        try:
            listening = False
            for line in process.stdout:
                if re.search(r"listening on http://127\.0\.0\.1:\d+", line):
                    listening = True
                    process.terminate()
                    break
            errors = process.stderr.read()
            status = process.wait()
        finally:
            watchdog.cancel()
            if process.poll() is None:
                process.kill()
    if hung.is_set():
        fail(f"the service did not {'stop' if listening else 'start or stop'} within {DEADLINE_SECONDS} s: "
             f"{errors!r}")
    if listening and status != 0:
        fail(f"the service ended with status {status} on SIGTERM: {errors!r}")
    return listening, errors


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

    # Refused beside the database it signs for, and beside a database still to be
    # made, which the refused start must not leave behind.
    for mode in (0o644, 0o640, 0o604):
        fresh = os.path.join(work, f"fresh-{mode:o}.sqlite")
        shutil.copy(secret, fresh + ".secret")
        os.chown(fresh + ".secret", PLAYER, PLAYER)
        for database in (db, fresh):
            os.chmod(database + ".secret", mode)
            listening, errors = start(database)
            if listening or database + ".secret" not in errors or f"{mode:04o}" not in errors:
                fail(f"a secret file of mode {mode:04o} was not refused by name and mode: {errors!r}")
        left = [name for name in os.listdir(work) if name.startswith(os.path.basename(fresh))
                and not name.endswith(".secret")]
        if left:
            fail(f"a start refused for its secret file left {left} behind")
    os.chmod(secret, 0o600)
    if not start(db)[0]:
        fail("the service did not start again once the file was 0600")

    elsewhere = os.path.join(work, "forms.key")
    if not start(db, "--secret", elsewhere)[0] or stat.S_IMODE(os.stat(elsewhere).st_mode) != 0o600:
        fail("--secret did not make its file")
    print("secret file 0600, unreadable by another user, refused at 0644/0640/0604 with no new database left, "
          "--secret honoured")
finally:
    shutil.rmtree(work)
