#!/usr/bin/python3
"""The service alone, attacked as one client could, on loopback and bounded in time:
a huge request head, slow clients from one address, pipelined posts, a forged
X-Forwarded-For line behind the proxy.
usage: attacks.py MIRELO_RANKING MIRELO_REPORT_URL"""
import os
import re
import shutil
import socket
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ranking_lib  # noqa: E402
from ranking_lib import connect, rss_kib  # noqa: E402

binary, tool = sys.argv[1], sys.argv[2]
workdir = tempfile.mkdtemp(prefix="mirelo-attacks-")
failures = []


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


def read_answers(sock, count):
    """Reads until `count` whole answers (with their Content-Length bodies) or the close."""
    data = b""
    while True:
        heads = list(re.finditer(rb"HTTP/1\.1 (\d{3})[^\r]*\r\n(.*?)\r\n\r\n", data, re.S))
        if len(heads) >= count:
            last = heads[count - 1]
            length = re.search(rb"(?i)content-length: (\d+)", last.group(2))
            if len(data) >= last.end() + (int(length.group(1)) if length else 0):
                return heads[:count]
        chunk = sock.recv(65536)
        if not chunk:
            return heads
        data += chunk


def status_of(sock, request):
    sock.sendall(request)
    answers = read_answers(sock, 1)
    return int(answers[0].group(1)) if answers else None


def huge_head(port):
    """100 MB of header lines (each under 8 KiB) in one request, four at once: the
    service answers 431 or closes, and its memory stays where it was."""
    line = b"X-Filler: " + b"a" * 4000 + b"\r\n"
    outcomes = []

    def attack():
        sock = connect(port, timeout=10)
        sent = 0
        try:
            sock.sendall(b"GET / HTTP/1.1\r\nHost: ranking\r\n")
            while sent < 100 * 1024 * 1024:
                sock.sendall(line * 256)
                sent += len(line) * 256
        except OSError:
            pass  # the service closed the connection: nothing more goes in
        try:
            answers = read_answers(sock, 1)
            outcomes.append((sent, int(answers[0].group(1)) if answers else "closed"))
        except OSError:
            outcomes.append((sent, "closed"))
        sock.close()

    threads = [threading.Thread(target=attack) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return outcomes


def slowloris(port, count=200):
    """`count` connections from 127.0.0.2, each sending one header line a second."""
    held = []
    for _ in range(count):
        try:
            sock = connect(port, source="127.0.0.2")
            sock.sendall(b"GET / HTTP/1.1\r\nHost: ranking\r\n")
            held.append(sock)
        except OSError:
            pass
    return held


def still_open(socks):
    alive = 0
    for sock in socks:
        try:
            sock.sendall(b"X-Slow: 1\r\n")
            sock.settimeout(0.05)
            try:
                if sock.recv(1) == b"":
                    continue  # closed by the service
            except socket.timeout:
                pass
            alive += 1
        except OSError:
            pass
    return alive


def form_post(token, name, extra=b""):
    body = ranking_lib.registration_form(token, name).encode()
    return (b"POST /kovadir/ranking.php HTTP/1.1\r\nHost: ranking\r\n" + extra +
            b"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n" % len(body) + body)


try:
    service = ranking_lib.Service(binary, os.path.join(workdir, "ranking.sqlite"))
    port, pid = service.port, service.process.pid
    conn = ranking_lib.connection(port)
    conn.request("GET", ranking_lib.report_path(tool, 0, 90000))
    conn.getresponse().read()
    before = rss_kib(pid)
    outcomes = huge_head(port)
    after = rss_kib(pid)
    check(all(outcome in (431, "closed") for _, outcome in outcomes),
          f"100 MB heads, 4 at once: answered {[o for _, o in outcomes]} after "
          f"{max(s for s, _ in outcomes) // 1024} KiB at most")
    check(after - before < 16 * 1024, f"memory before {before // 1024} MB, after {after // 1024} MB")

    held = slowloris(port)
    time.sleep(0.5)
    start = time.monotonic()
    sock = connect(port)
    status = status_of(sock, b"GET /kovadir/ranking.css HTTP/1.1\r\nHost: ranking\r\n\r\n")
    took = time.monotonic() - start
    sock.close()
    check(status == 200 and took < 1, f"200 slow connections from 127.0.0.2: a request from 127.0.0.1 "
          f"answered {status} in {took * 1000:.1f} ms")
    alive = still_open(held)
    check(alive <= 16, f"of the 200 slow connections {alive} held open (16 per address)")
    for s in held:
        s.close()

    # Two posts in one write: both registered, answered in order.
    path = ranking_lib.report_path(tool, 1, 90000)
    tokens = []
    for _ in range(2):
        conn.request("GET", path)
        tokens.append(ranking_lib.form_token(conn.getresponse().read().decode()))
    sock = connect(port)
    sock.sendall(form_post(tokens[0], "一番目") + form_post(tokens[1], "二番目"))
    sock.settimeout(5)
    answers = read_answers(sock, 2)
    sock.close()
    locations = [re.search(rb"Location: (\S+)", a.group(2)) for a in answers]
    ids = [int(re.search(rb"new=(\d+)", loc.group(1)).group(1)) for loc in locations if loc]
    conn.request("GET", f"/kovadir/ranking.php?mode=view&id=mrlo2&new={ids[-1] if ids else 0}")
    page = conn.getresponse().read().decode()
    check([int(a.group(1)) for a in answers] == [303, 303] and len(ids) == 2 and ids[0] < ids[1] and
          "一番目" in page and "二番目" in page, f"two pipelined posts: answered {[a.group(1) for a in answers]}, "
          f"entries {ids}")

    # Heads the library answers itself are the client's fault, not the service's:
    # nothing on standard error, where one client could otherwise write a line a request.
    faults_before = len(service.errors)
    for shape, head in [
        ("an HTTP version it does not speak", b"GET / HTTP/9.9\r\nHost: ranking\r\n\r\n"),
        ("a Content-Length that is no number", b"POST / HTTP/1.1\r\nHost: ranking\r\nContent-Length: 1x\r\n\r\n"),
        ("a Content-Length past 64 bits", b"POST / HTTP/1.1\r\nHost: ranking\r\nContent-Length: 1" + b"0" * 30 +
         b"\r\n\r\n"),
    ]:
        sock = connect(port)
        status = status_of(sock, head)
        sock.close()
        check(status in (400, 413, 505), f"{shape}: answered {status}")
    time.sleep(0.2)
    faults = service.errors[faults_before:]
    check(not faults, f"malformed heads wrote no fault line: {faults}")
    service.stop()
    print(f"the service's standard error holds {len(service.errors)} lines, e.g. {service.errors[:1]}")

    # Behind the proxy, the client is the entry the proxy appended last: lines the
    # client wrote before it count for nothing. Two registrations per address here.
    service = ranking_lib.Service(binary, os.path.join(workdir, "proxied.sqlite"), "--behind-proxy", "--limit", "2")
    for shape, forwarded in [
        ("a forged line of its own", lambda n: b"X-Forwarded-For: 10.0.0.%d\r\nX-Forwarded-For: 203.0.113.1\r\n" % n),
        ("a forged entry on the proxy's line", lambda n: b"X-Forwarded-For: 10.0.0.%d, 203.0.113.2\r\n" % n),
        ("an IPv6 client, another host of its /64",
         lambda n: b"X-Forwarded-For: 2001:db8:1:2::%x\r\n" % (n + 1)),
    ]:
        statuses = []
        for n in range(3):
            sock = connect(service.port)
            statuses.append(status_of(sock, form_post("forged", "名前", forwarded(n))))
            sock.close()
        check(statuses == [400, 400, 429], f"behind the proxy, {shape}: {statuses}")
    service.stop()
finally:
    shutil.rmtree(workdir)

if failures:
    sys.exit(f"{len(failures)} attack(s) got through")
