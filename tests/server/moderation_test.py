#!/usr/bin/python3
"""An operator's commands against a running service: list, hide (the entry leaves
the page, its name cannot register there), unhide, a flood from 200 addresses of one
network undone by one command with --from and --since, and a backup taken during a burst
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
from concurrent.futures import ThreadPoolExecutor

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


def register_from(address, entry, score, name):
    conn = ranking_lib.connection(service.port)
    conn.source_address = (address, 0)
    try:
        return register(conn, entry, score, name)
    finally:
        conn.close()


def list_time(seconds):
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(seconds))


def flood_undone_in_one_command():
    """200 addresses of 127.0.9.0/24 register at once; a player of that network before
    the flood and one of another network during it stay."""
    board = 2
    before_flood = register_from("127.0.9.250", board, 30000, "前からの人")[1]
    time.sleep(1.1)  # the flood begins in a later second than that registration
    since = list_time(int(time.time()))
    with ThreadPoolExecutor(8) as pool:
        flood = [pool.submit(register_from, f"127.0.9.{n}", board, 20000 + n, f"荒らし{n}") for n in range(1, 201)]
        meanwhile = register_from("127.3.0.1", board, 31000, "同じ頃の人")[1]
        flood = [future.result() for future in flood]
    if [status for status, _ in flood] != [303] * 200 or not before_flood or not meanwhile:
        fail(f"the flood did not register: {[status for status, _ in flood if status != 303][:5]}")
    page = lambda: ranking_lib.connection(service.port)  # noqa: E731
    conn = page()
    conn.request("GET", f"/kovadir/ranking.php?mode=view&id=mrlo{board + 1}")
    if '<td>1</td><td class="name">荒らし1<' not in conn.getresponse().read().decode():
        fail("the flood does not lead the ranking before it is hidden")

    undo = ["hide", "--db", db, "--from", "127.0.9.1", "--since", since]
    print("$ mirelo-ranking " + " ".join(undo[:1] + ["--db", "DB"] + undo[3:]) + " --dry-run")
    print(command(*undo, "--dry-run"), end="")
    print("$ mirelo-ranking " + " ".join(undo[:1] + ["--db", "DB"] + undo[3:]) + " --reason 一斉登録")
    printed = command(*undo, "--reason", "一斉登録")
    print(printed, end="")
    if not printed.startswith("200 hidden, 0 already so; --from 127.0.9.1 is 127.0.9.0/24"):
        fail(f"hide --from --since did not hide the 200 entries of the flood: {printed}")
    conn.request("GET", f"/kovadir/ranking.php?mode=view&id=mrlo{board + 1}")
    shown = conn.getresponse().read().decode()
    if ("荒らし" in shown or '<td>1</td><td class="name">前からの人<' not in shown
            or '<td>2</td><td class="name">同じ頃の人<' not in shown):
        fail("the ranking page did not change at once to the entries outside the flood")
    listed = command("list", "--db", db, "--board", str(board + 1)).splitlines()[1:]
    states = {line.split("\t")[2]: line.split("\t")[-1] for line in listed}
    hidden = sorted(name for name, state in states.items() if state == "hidden")
    if hidden != sorted(f"荒らし{n}" for n in range(1, 201)) or len(states) != 202:
        fail(f"exactly the flood is hidden: {len(hidden)} hidden of {len(states)}")
    print("a flood from 200 addresses of one network: hidden in one command, the two other entries kept")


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

    flood_undone_in_one_command()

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
