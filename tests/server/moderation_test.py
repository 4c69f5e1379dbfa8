#!/usr/bin/python3
"""An operator's commands against a running service: list, hide (the entry leaves
the page, its name cannot register there), unhide, and a backup taken during a burst
of registrations that holds every registration answered before it began, passes
integrity_check and carries no secret.
usage: moderation_test.py MIRELO_RANKING MIRELO_REPORT_URL"""
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ranking_lib  # noqa: E402

binary, tool = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp(prefix="mirelo-moderation-")
db = os.path.join(work, "ranking.sqlite")
copy = os.path.join(work, "backup.sqlite")


def fail(message):
    sys.exit("FAIL: " + message)


def command(*arguments):
    result = subprocess.run([binary, *arguments], capture_output=True, text=True, timeout=30)
    if result.returncode != 0:
        fail(f"{arguments[0]} ended with {result.returncode}: {result.stderr}")
    return result.stdout


def register(conn, entry, score, name):
    status, location = ranking_lib.register(conn, ranking_lib.report_path(tool, entry, score), name)
    return status, int(re.search(r"new=(\d+)", location).group(1)) if status == 303 else None


def ranking_page(conn):
    conn.request("GET", "/kovadir/ranking.php?mode=view&id=mrlo1")
    answer = conn.getresponse()
    return answer.read().decode()


service = ranking_lib.Service(binary, db, "--limit", "1000000")
try:
    conn = ranking_lib.connection(service.port)
    _, troll = register(conn, 0, 20000, "荒らし")
    _, player = register(conn, 0, 21000, "普通")

    listed = command("list", "--db", db, "--board", "1")
    for entry, name in ((troll, "荒らし"), (player, "普通")):
        if not re.search(rf"^{entry}\t1\t{name}\t", listed, re.M):
            fail(f"list does not show entry {entry} {name}: {listed}")

    # Hidden: off the page at once, the other entry first, the name kept out.
    command("hide", "--db", db, str(troll), "--reason", "不適切な名前")
    page = ranking_page(conn)
    if "荒らし" in page or '<td>1</td><td class="name">普通' not in page:
        fail("the hidden entry still shows, or the ranks count it")
    if register(conn, 0, 19000, "荒らし")[0] != 403:
        fail("a hidden name registered again on its board")
    if "\thidden\n" not in command("list", "--db", db, "--name", "荒ら"):
        fail("list does not say the entry is hidden")
    command("unhide", "--db", db, str(troll))
    if '<td>1</td><td class="name">荒らし' not in ranking_page(conn):
        fail("the entry did not come back")

    # A backup in the middle of a burst of registrations.
    answered = []  # (time answered, id, name)
    lock = threading.Lock()
    stop = threading.Event()

    def burst(number):
        c = ranking_lib.connection(service.port)
        i = 0
        while not stop.is_set():
            name = f"走者{number}-{i}"
            status, entry = register(c, number % 6, 20000 + i, name)
            if status == 303:
                with lock:
                    answered.append((time.monotonic(), entry, name))
            i += 1

    threads = [threading.Thread(target=burst, args=(n,)) for n in range(4)]
    for t in threads:
        t.start()
    time.sleep(1.0)
    began = time.monotonic()
    command("backup", "--db", db, "--to", copy)
    ended = time.monotonic()
    time.sleep(0.3)
    stop.set()
    for t in threads:
        t.join()

    before = [(entry, name) for at, entry, name in answered if at < began]
    during = sum(1 for at, _, _ in answered if began <= at < ended)
    with sqlite3.connect(copy) as backup:
        if backup.execute("PRAGMA integrity_check").fetchall() != [("ok",)]:
            fail("the copy fails integrity_check")
        stored = dict(backup.execute("SELECT id, name FROM entries").fetchall())
        tables = {row[0] for row in backup.execute("SELECT name FROM sqlite_schema WHERE type = 'table'")}
    missing = [(entry, name) for entry, name in before if stored.get(entry) != name]
    if not before or missing:
        fail(f"{len(missing)} of {len(before)} registrations answered before the backup are not in it: {missing[:3]}")
    secret = bytes.fromhex(open(db + ".secret").read().strip())
    with open(copy, "rb") as f:
        if secret in f.read() or "meta" in tables:
            fail("the backup carries the secret")
    print(f"list, hide, unhide as expected; backup holds all {len(before)} registrations answered before it "
          f"began ({during} more answered while it ran, {len(answered)} in all), integrity ok, no secret")
finally:
    service.stop()
    shutil.rmtree(work)
