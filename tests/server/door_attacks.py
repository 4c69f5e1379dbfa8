#!/usr/bin/python3
"""The service's doors attacked from many loopback addresses, bounded in time: heads
trickled from 70 addresses under the open-file limit of its unit (limits unreadable),
clients that pipeline pages and never read, clients that reset, ambiguous framing, heads too big for the
HTTP library, a half-close, a keep-alive connection that never ends.
MIRELO_ATTACK_SCALE=N multiplies the number of non-reading clients (for measuring).
usage: door_attacks.py MIRELO_RANKING MIRELO_REPORT_URL MIRELO_REFUSE_LIMIT_CALLS"""
import os
import re
import resource
import select
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ranking_lib  # noqa: E402
from ranking_lib import connect, rss_kib  # noqa: E402

binary, tool, refuse_limit_calls = sys.argv[1], sys.argv[2], sys.argv[3]
scale = float(os.environ.get("MIRELO_ATTACK_SCALE", "1"))
workdir = tempfile.mkdtemp(prefix="mirelo-door-attacks-")
failures = []
STYLE = b"GET /kovadir/ranking.css HTTP/1.1\r\nHost: ranking\r\n\r\n"


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message, flush=True)
    if not condition:
        failures.append(message)


def read_all(sock, seconds=12):
    """Everything until the service closes, or None if it still holds the connection
    after `seconds`; and when it closed."""
    start, data = time.monotonic(), b""
    sock.settimeout(seconds)
    try:
        while True:
            chunk = sock.recv(65536)
            if not chunk:
                return data, round(time.monotonic() - start, 3)
            data += chunk
    except socket.timeout:
        return data, None
    except ConnectionResetError:
        return data, round(time.monotonic() - start, 3)


def statuses(data):
    return [int(s) for s in re.findall(rb"HTTP/1\.1 (\d{3}) ", data)]


def closed(sock):
    """Whether the service has closed this connection (without waiting)."""
    poller = select.poll()
    poller.register(sock, select.POLLIN)
    if not poller.poll(0):
        return False
    try:
        return sock.recv(4096, socket.MSG_DONTWAIT) == b""
    except BlockingIOError:
        return False
    except OSError:
        return True


def gone(sock):
    """Whether the service has closed a connection whose answers are left unread."""
    state = sock.getsockopt(socket.IPPROTO_TCP, socket.TCP_INFO, 1)[0]
    return state in (7, 8)  # TCP_CLOSE (reset), TCP_CLOSE_WAIT (its FIN came)


def trickle_every_4_s(port):
    """Connections that send a header line every 4 s, never a whole head, and one
    that sends a whole head, then a byte of its body every 4 s."""
    slow = []
    for n in range(9):
        sock = connect(port, "127.0.4.1")
        if n < 8:
            sock.sendall(b"GET /kovadir/ranking.css HTTP/1.1\r\n")
            slow.append([sock, time.monotonic(), None, time.monotonic(), b"X-Slow: 1\r\n"])
        else:
            sock.sendall(b"POST /kovadir/ranking.php HTTP/1.1\r\nHost: ranking\r\nContent-Length: 100\r\n"
                         b"Content-Type: application/x-www-form-urlencoded\r\n\r\nm")
            slow.append([sock, time.monotonic(), None, time.monotonic(), b"o"])
    return slow


def keep_trickling(slow):
    for entry in slow:
        if entry[2] is None and closed(entry[0]):
            entry[2] = time.monotonic() - entry[1]
        elif entry[2] is None and time.monotonic() - entry[3] >= 4:
            entry[3] = time.monotonic()
            try:
                entry[0].sendall(entry[4])
            except OSError:
                pass


def tcp_memory_mib():
    """The kernel's memory for TCP, all sockets of the machine."""
    with open("/proc/net/sockstat") as sockstat:
        return int(re.search(r"TCP:.* mem (\d+)", sockstat.read()).group(1)) * 4096 // (1024 * 1024)


def served(port, source, count=5):
    """Of `count` new connections from `source`, how many got the style sheet (200) within 5 s."""
    ok, slowest = 0, 0.0
    for _ in range(count):
        start = time.monotonic()
        try:
            sock = connect(port, source)
            sock.sendall(STYLE)
            sock.settimeout(5)
            ok += sock.recv(64).startswith(b"HTTP/1.1 200")
            sock.close()
        except OSError:
            pass
        slowest = max(slowest, time.monotonic() - start)
    return ok, slowest


def unit_limits_and_trickled_heads():
    """The service as the unit runs it: a soft limit of 1024 open files and rlimit
    calls refused. 70 addresses x 16 connections send their heads one line a second,
    reconnecting when closed; a few send a line every 4 s."""
    service = ranking_lib.Service(binary, os.path.join(workdir, "unit.sqlite"),
                                  wrapper=["prlimit", "--nofile=1024:4096", refuse_limit_calls])
    limit = re.search(r"(\d+) connections at most", service.first_line)
    check(limit and 0 < int(limit.group(1)) < 1024, f"its first line: {service.first_line.strip()}")
    port = service.port
    attackers = {}  # socket: when it opened

    def open_attacker(address):
        try:
            sock = connect(port, address, timeout=2)
            sock.sendall(b"GET /kovadir/ranking.css HTTP/1.1\r\n")
            attackers[sock] = (address, time.monotonic())
        except OSError:
            pass

    addresses = [f"127.0.1.{n}" for n in range(1, 71)]
    for address in addresses:
        for _ in range(16):
            open_attacker(address)
    opened = len(attackers)
    first = set(attackers)
    start = time.monotonic()
    reconnects, client, health = 0, None, None
    while time.monotonic() - start < 12:
        for sock in list(attackers):
            try:
                if closed(sock):
                    raise OSError
                sock.sendall(b"X-Trickle: 1\r\n")
            except OSError:
                address = attackers.pop(sock)[0]
                sock.close()
                open_attacker(address)
                reconnects += 1
        if client is None and time.monotonic() - start > 3:
            client = served(port, "127.0.2.1")
            monitor = connect(port, "127.0.3.1")
            monitor.sendall(b"GET /healthz HTTP/1.1\r\nHost: ranking\r\nConnection: close\r\n\r\n")
            health = read_all(monitor, 5)[0]
            health = (statuses(health), health.split(b"\r\n\r\n")[-1])
            monitor.close()
        time.sleep(max(0.0, 1 - (time.monotonic() - start) % 1))
    first_alive = sum(1 for sock in first if sock in attackers and not closed(sock))
    for sock in attackers:
        sock.close()
    check(client[0] == 5, f"{opened} trickling heads from 70 addresses ({reconnects} reconnections): a new client "
          f"served {client[0]} of 5, the slowest in {client[1] * 1000:.0f} ms; /healthz said {health!r}")
    check(first_alive == 0, f"of the first {len(first)} trickling connections {first_alive} open after 12 s")
    service.stop()
    check(not any("Too many open files" in line for line in service.errors), "no accept failed for want of files")
    # Closing a head past its deadline is the service's own doing, not a fault: a line
    # for each would let an attacker fill the log.
    faults = [line for line in service.errors if " fault: " in line]
    check(not faults, f"{reconnects} heads closed at their deadline wrote {len(faults)} fault lines "
          f"{faults[:1]!r}")


def slow_readers():
    """Clients that pipeline 200 ranking pages each and never read: the service holds
    little for them, serves another client meanwhile, closes them within the silence
    timeout, and gives the memory back."""
    count = int(200 * scale)
    service = ranking_lib.Service(binary, os.path.join(workdir, "readers.sqlite"), "--limit", "1000",
                                  "--connections-per-address", "0")
    port, pid = service.port, service.process.pid
    conn = ranking_lib.connection(port)
    for n in range(100):  # a full ranking: a page of about 28 KB
        ranking_lib.register(conn, ranking_lib.report_path(tool, 0, 60000 + n), f"読まない{n}")
    conn.request("GET", "/kovadir/ranking.php?mode=view&id=mrlo1")
    page = len(conn.getresponse().read())
    conn.close()
    served(port, "127.0.0.1", 20)
    before = rss_kib(pid)
    slow = trickle_every_4_s(port)
    request = b"GET /kovadir/ranking.php?mode=view&id=mrlo1 HTTP/1.1\r\nHost: ranking\r\n\r\n"
    readers = []
    for n in range(count):
        sock = socket.socket()
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)  # a client that takes little
        sock.bind((f"127.0.5.{n % 250 + 1}", 0))
        sock.settimeout(5)
        try:
            sock.connect(("127.0.0.1", port))
            sock.setblocking(False)
            try:
                sock.send(request * 200)
            except BlockingIOError:
                pass
            readers.append(sock)
        except OSError:
            sock.close()
    time.sleep(2)
    during, kernel = rss_kib(pid), tcp_memory_mib()
    client = served(port, "127.0.6.1")
    start = time.monotonic()
    while time.monotonic() - start < 15 and not (all(map(gone, readers)) and all(e[2] for e in slow)):
        keep_trickling(slow)
        time.sleep(0.25)
    took = time.monotonic() - start + 2
    still = sum(1 for sock in readers if not gone(sock))
    lives = [entry[2] for entry in slow]
    for sock in readers:
        sock.close()
    time.sleep(1)
    after = rss_kib(pid)
    service.stop()
    check(client[0] == 5 and client[1] < 1, f"{len(readers)} clients pipelining pages of {page} B, reading none: "
          f"another served {client[0]} of 5, the slowest in {client[1] * 1000:.0f} ms; TCP memory {kernel} MB")
    check(still == 0, f"they were closed within {took:.1f} s ({still} left)")
    check(all(life is not None and life < 11 for life in lives),
          f"a header line every 4 s (8), a body byte every 4 s (1): closed after "
          f"{[round(x, 1) if x else x for x in lives]} s")
    check(during - before < 16 * 1024 * scale and after - before < 4 * 1024,
          f"the service's memory: {before // 1024} MB before, {during // 1024} MB during, {after // 1024} MB after")


def clients_that_reset():
    """Clients that ask for pages and reset their connections before the answers are out:
    their doing, not the service's fault, so no line for each in its log."""
    service = ranking_lib.Service(binary, os.path.join(workdir, "resets.sqlite"), "--connections-per-address", "0")
    page = b"GET /kovadir/ranking.php?mode=view&id=0 HTTP/1.1\r\nHost: ranking\r\n\r\n"
    for _ in range(1000):
        sock = connect(service.port)
        sock.sendall(page * 3)
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\0\0\0\0\0\0\0")
        sock.close()
    ok = served(service.port, "127.0.0.1")[0]
    service.stop()
    faults = [line for line in service.errors if " fault: " in line]
    check(ok == 5 and not faults, f"1000 clients reset before their answers: {len(faults)} fault lines "
          f"{faults[:1]!r}, a new client served {ok} of 5")


def framing_and_refused_heads():
    service = ranking_lib.Service(binary, os.path.join(workdir, "framing.sqlite"))
    port = service.port
    post = b"POST /kovadir/ranking.php HTTP/1.1\r\nHost: ranking\r\n"
    # Each followed by a request of its own in the same bytes: it must not be answered.
    for shape, head, status in [
        ("Content-Length and Transfer-Encoding",
         post + b"Content-Length: 11\r\nTransfer-Encoding: chunked\r\n\r\nb\r\nmode=regist\r\n0\r\n\r\n", 400),
        ("two differing Content-Length lines", post + b"Content-Length: 11\r\nContent-Length: 5\r\n\r\nmode=regist", 400),
        ("Transfer-Encoding: chunked, gzip", post + b"Transfer-Encoding: chunked, gzip\r\n\r\n0\r\n\r\n", 501),
        ("Transfer-Encoding: gzip", post + b"Transfer-Encoding: gzip\r\n\r\n", 501),
    ]:
        sock = connect(port)
        sock.sendall(head + STYLE)
        data, closed_after = read_all(sock)
        sock.close()
        check(statuses(data) == [status] and closed_after is not None and closed_after < 1,
              f"{shape}: answered {statuses(data)}, closed after {closed_after} s")
    query = "&".join(f"p{n}=v" for n in range(250))
    for shape, head, status in [
        ("250 query parameters", f"GET /kovadir/ranking.php?{query} HTTP/1.1\r\nHost: ranking\r\n\r\n".encode(), 414),
        ("a 16.2 KB request line", b"GET /" + b"a" * 16600 + b" HTTP/1.1\r\nHost: ranking\r\n\r\n", 414),
        ("a 40 KB request line", b"GET /" + b"a" * 40000 + b" HTTP/1.1\r\nHost: ranking\r\n\r\n", 414),
        ("headers of 17 KB", b"GET / HTTP/1.1\r\nHost: ranking\r\n" + b"X-Big: " + b"b" * 17000 + b"\r\n\r\n", 431),
        ("headers of 40 KB", b"GET / HTTP/1.1\r\nHost: ranking\r\n" + b"X-B: b\r\n" * 5000 + b"\r\n", 431),
    ]:
        lines_before = len(service.output)
        sock = connect(port)
        sock.sendall(head)
        data, closed_after = read_all(sock)
        sock.close()
        time.sleep(0.1)
        logged = [line for line in service.output[lines_before:] if f" {status} " in line]
        check(statuses(data) == [status] and closed_after is not None and closed_after < 1 and len(logged) == 1,
              f"{shape}: answered {statuses(data)}, closed after {closed_after} s, access lines {logged[:1]}")
    # Requests, then the client closes its side: each answered, then closed at once.
    for count in (1, 3):
        sock = connect(port)
        sock.sendall(STYLE * count)
        sock.shutdown(socket.SHUT_WR)
        data, closed_after = read_all(sock)
        sock.close()
        check(statuses(data) == [200] * count and closed_after is not None and closed_after < 1,
              f"a half-close after {count} request(s): answered {statuses(data)}, closed after {closed_after} s")
    # The same once the answer is read: the close follows the client's.
    sock = connect(port)
    sock.sendall(STYLE)
    sock.recv(65536)
    time.sleep(0.5)
    sock.shutdown(socket.SHUT_WR)
    data, closed_after = read_all(sock)
    sock.close()
    check(closed_after is not None and closed_after < 1, f"a half-close after the answer: closed after {closed_after} s")
    # A keep-alive connection serves 1000 requests; the last answer closes it.
    sock = connect(port)
    sock.sendall(STYLE * 1001)
    data, closed_after = read_all(sock)
    sock.close()
    check(len(statuses(data)) == 1000 and closed_after is not None,
          f"1001 pipelined requests on one connection: {len(statuses(data))} answered, then closed")
    service.stop()


def over_tls():
    """The same refusals when the service holds the certificate itself."""
    cert, key = os.path.join(workdir, "cert.pem"), os.path.join(workdir, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=ranking",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    service = ranking_lib.Service(binary, os.path.join(workdir, "tls.sqlite"), "--cert", cert, "--key", key)
    context = ssl.create_default_context()
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    query = "&".join(f"p{n}=v" for n in range(250))
    for shape, head, status in [
        ("Content-Length and Transfer-Encoding", b"POST / HTTP/1.1\r\nHost: ranking\r\nContent-Length: 5\r\n"
         b"Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + STYLE, 400),
        ("250 query parameters", f"GET /?{query} HTTP/1.1\r\nHost: ranking\r\n\r\n".encode(), 414),
    ]:
        sock = context.wrap_socket(connect(service.port))
        sock.sendall(head)
        data, closed_after = read_all(sock)
        sock.close()
        check(statuses(data) == [status] and closed_after is not None and closed_after < 1,
              f"over TLS, {shape}: answered {statuses(data)}, closed after {closed_after} s")
    # Bytes that are no TLS record after the handshake: the client's doing, no fault line.
    for _ in range(50):
        sock = context.wrap_socket(connect(service.port))
        sock.sendall(b"GET / HTTP/1.1\r\n")
        raw = socket.socket(fileno=os.dup(sock.fileno()))
        raw.sendall(b"\x17\x03\x03\x00\x20" + bytes(32))
        read_all(raw, 2)
        raw.close()
        sock.close()
    service.stop()
    faults = [line for line in service.errors if " fault: " in line]
    check(not faults, f"over TLS, 50 records that do not decrypt: {len(faults)} fault lines {faults[:1]!r}")


try:
    # The attackers' own connections: a few thousand open files.
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    try:
        resource.setrlimit(resource.RLIMIT_NOFILE, (max(hard, 8192), max(hard, 8192)))
    except (ValueError, OSError):
        if hard < int(4096 * scale):
            print(f"skip: the test may open {hard} files, it needs {int(4096 * scale)}")
            sys.exit(77)
        resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    framing_and_refused_heads()
    clients_that_reset()
    over_tls()
    unit_limits_and_trickled_heads()
    slow_readers()
finally:
    shutil.rmtree(workdir)

if failures:
    sys.exit(f"{len(failures)} attack(s) got through")
