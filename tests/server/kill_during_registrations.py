#!/usr/bin/python3
"""kill -9 of the service in the middle of a burst of registrations, then SIGTERM in
another: after a restart every registration that was answered is there, and the
database is sound; on SIGTERM the service ends by itself within 5 s.
usage: kill_during_registrations.py MIRELO_RANKING MIRELO_REPORT_URL"""
import os
import re
import shutil
import signal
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
paths = [ranking_lib.report_path(tool, entry, 20000 + 37 * i)
         for entry in range(6) for i in range(4)]  # above every board's least human time

answered = {}  # entry id -> name, for every registration answered 303
lock = threading.Lock()


def worker(number, port, stop, run):
    conn = ranking_lib.connection(port)
    i = 0
    while not stop.is_set():
        name = f"走者{run}-{number}-{i}"
        try:
            status, location = ranking_lib.register(conn, paths[(number + i) % len(paths)], name)
        except Exception:
            return  # the service is gone
        if status == 303:
            entry = int(re.search(r"new=(\d+)", location).group(1))
            with lock:
                answered[entry] = name
        i += 1


def burst_then(stop_signal, run):
    """Registrations from 8 connections until 60 more are answered, then the signal."""
    service = ranking_lib.Service(binary, db, "--limit", "1000000", "--quiet")
    stop = threading.Event()
    threads = [threading.Thread(target=worker, args=(n, service.port, stop, run)) for n in range(8)]
    for t in threads:
        t.start()
    target = len(answered) + 60
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        with lock:
            if len(answered) >= target:
                break
        time.sleep(0.01)
    sent = time.monotonic()
    service.process.send_signal(stop_signal)  # with registrations in flight
    code = service.process.wait(timeout=30)
    took = time.monotonic() - sent
    stop.set()
    for t in threads:
        t.join()
    return code, took


try:
    for stop_signal in (signal.SIGKILL, signal.SIGTERM):
        code, took = burst_then(stop_signal, stop_signal.name)
        if stop_signal == signal.SIGTERM and (code != 0 or took > 5):
            sys.exit(f"FAIL: on SIGTERM the service ended with {code} after {took:.2f} s")
        stopped_with = len(answered)
        if stopped_with == 0:
            sys.exit(f"FAIL: no registration was answered before {stop_signal.name}")

        # Restart on the same database; it recovers its log and takes reports again.
        service = ranking_lib.Service(binary, db, "--quiet")
        try:
            conn = ranking_lib.connection(service.port)
            status, _ = ranking_lib.register(conn, paths[0], f"再起動後{stop_signal.name}")
            if status != 303:
                sys.exit(f"FAIL: no registration after the restart (status {status})")
            with sqlite3.connect(db) as database:
                check = database.execute("PRAGMA integrity_check").fetchall()
                if check != [("ok",)]:
                    sys.exit(f"FAIL: integrity_check says {check}")
                stored = dict(database.execute("SELECT id, name FROM entries").fetchall())
            missing = {entry: name for entry, name in answered.items() if stored.get(entry) != name}
            if missing:
                sys.exit(f"FAIL: {len(missing)} of {stopped_with} answered registrations are lost after "
                         f"{stop_signal.name}, e.g. {list(missing.items())[:3]}")
            print(f"{stop_signal.name}: {stopped_with} answered registrations so far, all kept; {len(stored)} "
                  f"stored; integrity ok; ended {took:.2f} s after the signal with {code}")
        finally:
            service.stop()
finally:
    shutil.rmtree(workdir)
