#!/usr/bin/python3
"""kill -9 of the service in the middle of a burst of registrations: after a restart
every registration that was answered is there, and the database is sound.
usage: kill_during_registrations.py MIRELO_RANKING MIRELO_REPORT_URL"""
import os
import re
import shutil
import sqlite3
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ranking_lib  # noqa: E402

binary, tool = sys.argv[1], sys.argv[2]
workdir = tempfile.mkdtemp(prefix="mirelo-kill-")
db = os.path.join(workdir, "ranking.sqlite")
paths = [ranking_lib.path_of(ranking_lib.report_url(tool, entry, 20000 + 37 * i))
         for entry in range(6) for i in range(4)]  # above every board's least human time

answered = {}  # entry id -> name, for every registration answered 303
lock = threading.Lock()
stop = threading.Event()


def worker(number, port):
    conn = ranking_lib.connection(port)
    i = 0
    while not stop.is_set():
        name = f"走者{number}-{i}"
        try:
            status, location = ranking_lib.register(conn, paths[(number + i) % len(paths)], name)
        except Exception:
            return  # the service is gone
        if status == 303:
            entry = int(re.search(r"new=(\d+)", location).group(1))
            with lock:
                answered[entry] = name
        i += 1


service = ranking_lib.Service(binary, db, "--limit", "1000000")
threads = [threading.Thread(target=worker, args=(n, service.port)) for n in range(8)]
for t in threads:
    t.start()
deadline = time.monotonic() + 20
while time.monotonic() < deadline:
    with lock:
        if len(answered) >= 60:
            break
    time.sleep(0.01)
service.kill()  # SIGKILL, with registrations in flight
stop.set()
for t in threads:
    t.join()
killed_with = len(answered)
if killed_with == 0:
    sys.exit("FAIL: no registration was answered before the kill")

# Restart on the same database; it recovers its log and takes reports again.
service = ranking_lib.Service(binary, db)
try:
    conn = ranking_lib.connection(service.port)
    status, _ = ranking_lib.register(conn, paths[0], "再起動後")
    if status != 303:
        sys.exit(f"FAIL: no registration after the restart (status {status})")
    with sqlite3.connect(db) as database:
        check = database.execute("PRAGMA integrity_check").fetchall()
        if check != [("ok",)]:
            sys.exit(f"FAIL: integrity_check says {check}")
        stored = dict(database.execute("SELECT id, name FROM entries").fetchall())
    missing = {entry: name for entry, name in answered.items() if stored.get(entry) != name}
    if missing:
        sys.exit(f"FAIL: {len(missing)} of {killed_with} answered registrations are lost, e.g. {list(missing.items())[:3]}")
    print(f"{killed_with} answered registrations before kill -9, all kept; {len(stored)} stored; integrity ok")
finally:
    service.stop()
    shutil.rmtree(workdir)
