#!/usr/bin/python3
"""What an operator watches: the access log and the faults, /healthz, the metrics,
and a certificate reloaded on SIGHUP without dropping a connection.
usage: operations.py MIRELO_RANKING MIRELO_REPORT_URL"""
import hashlib
import http.client
import os
import re
import shutil
import signal
import socket
import sqlite3
import ssl
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ranking_lib  # noqa: E402

binary, tool = sys.argv[1], sys.argv[2]
workdir = tempfile.mkdtemp(prefix="mirelo-operations-")
failures = []
ACCESS_LINE = re.compile(r"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z) (\S+) ([A-Z]+) (\S+) (\d{3}) (\d+)B (\d+)us "
                         r"id=([0-9a-f]{16})")
FAULT_LINE = re.compile(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z id=([0-9a-f]{16}) fault: .+")


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


def wait_for(condition, seconds=5):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.02)
    return condition()


def fetch(conn, method, path, body=None):
    headers = {"Content-Type": "application/x-www-form-urlencoded"} if body else {}
    conn.request(method, path, body, headers)
    answer = conn.getresponse()
    return answer.status, answer.read()


def scrape(port):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    status, text = fetch(conn, "GET", "/metrics")
    conn.close()
    figures = {}
    for line in text.decode().splitlines():
        if line and not line.startswith("#"):
            name, value = line.rsplit(" ", 1)
            figures[name] = float(value)
    return figures


def failing_disk():
    """The database on a small file system of the service's own (a mount namespace),
    filled up while it runs: registrations fail, /healthz says why and the metrics
    count the failed commits, until space is freed and a registration goes through."""
    disk = os.path.join(workdir, "disk")
    os.mkdir(disk)
    mount = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
             'mount -t tmpfs -o size=2m tmpfs "$0" && exec "$@"', disk]
    if subprocess.run(mount + ["true"], capture_output=True).returncode != 0:
        print("skip the failing disk: no mount namespace here (needs root)")
        return
    service = ranking_lib.Service(binary, os.path.join(disk, "ranking.sqlite"), "--metrics-listen", "127.0.0.1:0",
                                  wrapper=mount)
    metrics_port = service.metrics_port()
    inside = ["nsenter", "--target", str(service.process.pid), "--mount"]
    filler = os.path.join(disk, "filler")
    conn = ranking_lib.connection(service.port)

    def registration(score, name):
        return ranking_lib.register(conn, ranking_lib.report_path(tool, 2, score), name)[0]

    first = registration(90000, "満杯前")
    subprocess.run(inside + ["sh", "-c", f'cat /dev/zero > "{filler}"'], capture_output=True)
    full = [registration(89000 - n, f"満杯{n}") for n in range(2)]
    health_full = fetch(conn, "GET", "/healthz")
    failed_commits = scrape(metrics_port).get("mirelo_ranking_failed_commits_total")
    subprocess.run(inside + ["rm", filler], check=True)
    health_still = fetch(conn, "GET", "/healthz")[0]
    freed = registration(85000, "空いた")
    health_freed = fetch(conn, "GET", "/healthz")
    conn.close()
    service.stop()
    check(first == 303 and full == [500, 500] and freed == 303,
          f"registrations before, on the full disk, after: {first}, {full}, {freed}")
    check(health_full[0] == 503 and health_full[1].count(b"\n") == 1 and b"commit failed" in health_full[1] and
          health_still == 503 and health_freed == (200, b"ok\n"),
          f"/healthz on the full disk {health_full}, freed {health_still}, after a registration {health_freed}")
    check(failed_commits == 2, f"failed commits counted: {failed_commits}")
    health_lines = [line for line in service.output if " /healthz " in line]
    check(len(health_lines) == 3 and " 503 " in health_lines[0], f"an access line of each /healthz: {health_lines[:1]}")


try:
    db = os.path.join(workdir, "ranking.sqlite")
    service = ranking_lib.Service(binary, db, "--metrics-listen", "127.0.0.1:0")
    metrics_port = service.metrics_port()
    before = scrape(metrics_port)

    # A keep-alive connection: a report, its registration, a name refused, a form
    # refused, a ranking, a page that is not there, the health check.
    conn = ranking_lib.connection(service.port)
    report = ranking_lib.report_path(tool, 0, 83123)
    sent = []
    status, page = fetch(conn, "GET", report)
    sent.append(("GET", status, len(page)))
    token = ranking_lib.form_token(page.decode())
    open_now = scrape(metrics_port)["mirelo_ranking_open_connections"]
    for method, path, body in [
        ("POST", "/kovadir/ranking.php", ranking_lib.registration_form(token, "\u3000")),
        ("POST", "/kovadir/ranking.php", ranking_lib.registration_form(token, "運用者")),
        ("POST", "/kovadir/ranking.php", ranking_lib.registration_form("forged", "運用者")),
        ("GET", "/kovadir/ranking.php?mode=view&id=mrlo1", None),
        ("GET", "/nothing?token=abc&pass=xyz&keep=1", None),
    ]:
        status, page = fetch(conn, method, path, body)
        sent.append((method, status, len(page)))
    status, page = fetch(conn, "GET", "/healthz")
    sent.append(("GET", status, len(page)))
    check((status, page) == (200, b"ok\n"), f"/healthz answers {status} {page!r}")
    conn.close()

    def access_lines():
        return [line for line in service.output if not line.startswith("mirelo-ranking:")]

    check(wait_for(lambda: len(access_lines()) >= len(sent)), "one access line per request, /healthz too")
    time.sleep(0.2)  # a line is written once its answer is out: the last one may follow
    lines = access_lines()
    parsed = [ACCESS_LINE.fullmatch(line) for line in lines]
    check(all(parsed) and len(lines) == len(sent), f"{len(lines)} lines in the format, e.g. {lines[:1]}")
    if all(parsed):
        check([(m.group(3), int(m.group(5)), int(m.group(6))) for m in parsed] == sent,
              "method, status and bytes as the client got them")
        check({m.group(2) for m in parsed} == {"127.0.0.1"}, "the client address")
        check(len({m.group(8) for m in parsed}) == len(parsed), "a request id of each")
        check(not any(secret in line for line in lines for secret in ("pass=", "token=", token)),
              f"no check token or form token: {parsed[0].group(4)} ... {parsed[-1].group(4)}")
        check(parsed[-2].group(4) == "/nothing?keep=1", "the rest of the query kept")

    after = scrape(metrics_port)

    def moved(name):
        return after.get(name, 0) - before.get(name, 0)

    check(open_now >= 1, f"open connections while one is open: {open_now}")
    check(moved('mirelo_ranking_requests_total{route="report",status="200"}') == 1 and
          moved('mirelo_ranking_requests_total{route="register",status="303"}') == 1 and
          moved('mirelo_ranking_requests_total{route="register",status="400"}') == 2 and
          moved('mirelo_ranking_requests_total{route="health",status="200"}') == 1,
          "requests by route and status")
    check(moved('mirelo_ranking_registrations_total{board="1"}') == 1 and
          sum(1 for name in before if name.startswith("mirelo_ranking_registrations_total{")) == 6 and
          moved('mirelo_ranking_refusals_total{reason="name"}') == 1 and
          moved('mirelo_ranking_refusals_total{reason="token"}') == 1, "registrations by board (each board listed), refusals by reason")
    check(moved("mirelo_ranking_request_duration_seconds_count") == 7 and
          moved('mirelo_ranking_request_duration_seconds_bucket{le="+Inf"}') == 7 and
          after.get("mirelo_ranking_failed_commits_total") == 0 and
          moved("mirelo_ranking_commit_duration_seconds_count") >= 1, "the request and commit histograms")

    # A table of the database gone: a page answers 500, with a fault on standard error
    # under the id of the request's access line. /healthz answers from the last
    # commit, which went through.
    conn = ranking_lib.connection(service.port)
    with sqlite3.connect(db) as database:
        database.execute("DROP TABLE entries")
    failed = fetch(conn, "GET", report)[0]
    health = fetch(conn, "GET", "/healthz")[0]
    conn.close()
    check((failed, health) == (500, 200), f"a table gone: a page {failed}, /healthz {health}")
    # The fault and its access line come through two pipes: wait for both.
    def logged_ids():
        faults = [FAULT_LINE.fullmatch(line).group(1) for line in service.errors if FAULT_LINE.fullmatch(line)]
        failed = [m.group(8) for m in map(ACCESS_LINE.fullmatch, service.output) if m and m.group(5) == "500"]
        return faults, failed

    wait_for(lambda: all(logged_ids()))
    fault_ids, failed_ids = logged_ids()
    check(fault_ids and fault_ids == failed_ids, f"the fault's id is its request's: {service.errors[-1:]}")
    service.stop()

    failing_disk()

    quiet = ranking_lib.Service(binary, os.path.join(workdir, "quiet.sqlite"), "--quiet")
    conn = ranking_lib.connection(quiet.port)
    fetch(conn, "GET", report)
    conn.close()
    quiet.stop()
    check(quiet.output == [], "--quiet writes no access line")

    # SIGHUP: the certificate files are read again and serve the next connections;
    # a connection opened before is still answered, and none is refused meanwhile.
    names = {}
    for name in ("first", "second"):
        key, cert = os.path.join(workdir, name + ".key"), os.path.join(workdir, name + ".pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                        "/CN=" + name, "-keyout", key, "-out", cert], check=True, capture_output=True)
        names[name] = (cert, key)
    cert, key = os.path.join(workdir, "cert.pem"), os.path.join(workdir, "key.pem")
    shutil.copy(names["first"][0], cert)
    shutil.copy(names["first"][1], key)
    secure = ranking_lib.Service(binary, os.path.join(workdir, "secure.sqlite"), "--cert", cert, "--key", key)
    context = ssl.create_default_context()
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE

    def served_name():
        with context.wrap_socket(socket.create_connection(("127.0.0.1", secure.port), timeout=5)) as tls:
            return re.search(rb"(first|second)", tls.getpeercert(binary_form=True)).group(1).decode()

    kept = http.client.HTTPSConnection("127.0.0.1", secure.port, context=context, timeout=5)
    first_answer = fetch(kept, "GET", "/kovadir/ranking.css")[0]
    refused, answered, stop = [], [0], threading.Event()

    def new_connections():
        while not stop.is_set():
            try:
                conn = http.client.HTTPSConnection("127.0.0.1", secure.port, context=context, timeout=5)
                fetch(conn, "GET", "/kovadir/ranking.css")
                conn.close()
                answered[0] += 1
            except OSError as error:
                refused.append(str(error))

    before_name = served_name()
    shutil.copy(names["second"][0], cert)
    shutil.copy(names["second"][1], key)
    clients = [threading.Thread(target=new_connections) for _ in range(3)]
    for client in clients:
        client.start()
    for _ in range(3):
        secure.process.send_signal(signal.SIGHUP)
        time.sleep(0.3)
    stop.set()
    for client in clients:
        client.join()
    after_name = served_name()
    kept_answer = fetch(kept, "GET", "/kovadir/ranking.css")[0]
    check((before_name, after_name) == ("first", "second"), f"the served certificate: {before_name}, then {after_name}")
    check(first_answer == kept_answer == 200, "a connection opened before the reload is still answered")
    check(not refused and answered[0] > 0,
          f"{answered[0]} new connections during 3 reloads, {len(refused)} refused {refused[:1]}")
    with open(key, "w") as broken_key:
        broken_key.write("not a key\n")
    secure.process.send_signal(signal.SIGHUP)
    wait_for(lambda: any("fault" in line for line in secure.errors))
    check(served_name() == "second" and any("kept the certificate" in line for line in secure.errors),
          f"a broken key is not taken: {secure.errors[-1:]}")
    kept.close()
    secure.stop()
finally:
    shutil.rmtree(workdir)

if failures:
    sys.exit(f"{len(failures)} check(s) failed")
