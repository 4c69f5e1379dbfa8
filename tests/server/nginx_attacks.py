#!/usr/bin/python3
"""The service behind a real nginx with the shipped site and the guide's main
settings, attacked on loopback the ways nginx alone cannot count: slow request heads
and partial TLS ClientHellos from one address, slow POST bodies from many addresses,
an HTTP/2 header block trickled. While each attack holds its connections (and opens
new ones as nginx closes them), a normal client opens a new HTTPS connection once a
second and must be served at least 9 times of 10. nginx's memory (master and
workers) is printed for each. Every loop is bounded in count and time.
MIRELO_ATTACK_SCALE=large runs the attacks at the size of the first measurements
(thousands of connections, longer), by hand; the test's own size suits CI.
usage: nginx_attacks.py MIRELO_RANKING SITE_FILE"""
import os
import resource
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import nginx_front  # noqa: E402
import ranking_lib  # noqa: E402

if not os.path.exists(nginx_front.NGINX):
    print("SKIP: no nginx (scripts/install-deps.sh installs it)")
    sys.exit(77)

binary, site_file = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp(prefix="mirelo-nginx-attacks-")
failures = []
LARGE = os.environ.get("MIRELO_ATTACK_SCALE") == "large"
# How long each attack runs; the probes take the last ten seconds of it.
ATTACK_SECONDS = 30 if LARGE else 13
PROBES = 10


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message, flush=True)
    if not condition:
        failures.append(message)


def tls_context(protocol="http/1.1"):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    context.set_alpn_protocols([protocol])
    return context


def client_hello():
    """The first bytes a TLS client sends: its ClientHello record."""
    incoming, outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
    tls = tls_context().wrap_bio(incoming, outgoing, server_hostname="ranking.mirelo.example")
    try:
        tls.do_handshake()
    except ssl.SSLWantReadError:
        pass
    return outgoing.read()


class Attack:
    """`slots` connections from the given source addresses, each opened by `opener`
    (which sends what it sends first), then fed one byte of `trickle` every
    `interval` seconds. A connection nginx closes is opened again at the next round.
    Counts the connections opened, the most held at once and the longest one held."""

    def __init__(self, port, sources, slots, opener, trickle=b"x", interval=2.0):
        self.port, self.sources, self.slots = port, sources, slots
        self.opener, self.trickle, self.interval = opener, trickle, interval
        self.opened = self.most_held = 0
        self.longest = 0.0
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)

    def _connect(self, slot):
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.settimeout(3)
        try:
            sock.bind((self.sources[slot % len(self.sources)], 0))
            sock.connect(("127.0.0.1", self.port))
            sock = self.opener(sock)
            sock.setblocking(False)
            self.opened += 1
            return sock
        except (OSError, ValueError):
            sock.close()
            return None

    @staticmethod
    def _alive(sock):
        """Held until nginx closes it: what nginx sends (an answer, HTTP/2 frames) is
        read and dropped, and the slot keeps the connection."""
        try:
            for _ in range(16):
                if sock.recv(65536) == b"":
                    return False
            return True
        except (BlockingIOError, ssl.SSLWantReadError):
            return True
        except (OSError, ssl.SSLError):
            return False

    def _run(self):
        held = [None] * self.slots
        since = [0.0] * self.slots
        deadline = time.monotonic() + ATTACK_SECONDS + 5
        while not self.stop.is_set() and time.monotonic() < deadline:
            round_began = time.monotonic()
            for slot in range(self.slots):
                if self.stop.is_set():
                    break
                sock = held[slot]
                if sock is not None and not self._alive(sock):
                    sock.close()
                    sock = None
                    self.longest = max(self.longest, time.monotonic() - since[slot])
                if sock is None:
                    sock = self._connect(slot)
                    since[slot] = time.monotonic()
                elif self.trickle:
                    try:
                        sock.send(self.trickle)
                    except (OSError, ssl.SSLError):
                        sock.close()
                        sock = None
                held[slot] = sock
            self.most_held = max(self.most_held, sum(s is not None for s in held))
            self.stop.wait(max(0.0, self.interval - (time.monotonic() - round_began)))
        for slot, sock in enumerate(held):
            if sock is not None:
                self.longest = max(self.longest, time.monotonic() - since[slot])
                sock.close()

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *_):
        self.stop.set()
        self.thread.join(timeout=30)


def served(port):
    """One normal client: a new HTTPS connection, the total ranking, within 5 s."""
    try:
        conn = ranking_lib.http.client.HTTPSConnection("127.0.0.1", port, timeout=5, context=tls_context())
        conn.request("GET", "/kovadir/ranking.php?mode=view&id=mrlo")
        answer = conn.getresponse()
        answer.read()
        conn.close()
        return answer.status == 200
    except (OSError, ssl.SSLError):
        return False


def under_attack(front, name, attack):
    """Runs the attack, probes once a second over its last ten seconds, and reports."""
    memory_before = front.memory_kib()
    peak = memory_before
    with attack:
        time.sleep(ATTACK_SECONDS - PROBES)
        results = []
        for _ in range(PROBES):
            began = time.monotonic()
            results.append(served(front.https_port))
            peak = max(peak, front.memory_kib())
            time.sleep(max(0.0, 1 - (time.monotonic() - began)))
    count = sum(results)
    check(count >= 9, f"{name}: a normal client served {count} of {PROBES}; attacker connections opened "
                      f"{attack.opened}, at most {attack.most_held} held at once, the longest for {attack.longest:.0f} s; "
                      f"nginx's memory "
                      f"{memory_before // 1024} MB before, {peak // 1024} MB at most")
    time.sleep(6)  # nginx closes what is left (the head and body timeouts are 5 s)


def slow_head(sock):
    tls = tls_context().wrap_socket(sock, server_hostname="ranking.mirelo.example")
    tls.sendall(b"GET /kovadir/ranking.php?mode=view&id=mrlo HTTP/1.1\r\nHost: ranking.mirelo.example\r\n")
    return tls


def partial_hello(hello):
    def opener(sock):
        sock.sendall(hello[:10])
        return sock
    return opener


def slow_post(sock):
    tls = tls_context().wrap_socket(sock, server_hostname="ranking.mirelo.example")
    tls.sendall(b"POST /kovadir/ranking.php HTTP/1.1\r\nHost: ranking.mirelo.example\r\n"
                b"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 1000\r\n\r\nmode=regist")
    return tls


def http2_trickle(sock):
    """The connection preface and empty SETTINGS, then a HEADERS frame (END_HEADERS)
    on stream 1 whose block is one literal field "x" of 190 bytes, of which only the
    field's head is sent: its value then comes a byte at a time."""
    tls = tls_context("h2").wrap_socket(sock, server_hostname="ranking.mirelo.example")
    if tls.selected_alpn_protocol() != "h2":
        raise ValueError("no HTTP/2")
    field = bytes([0x00, 0x01]) + b"x" + bytes([0x7F, 190 - 127])  # literal, new name "x", value of 190
    tls.sendall(b"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n" + b"\x00\x00\x00\x04\x00\x00\x00\x00\x00" +
                (len(field) + 190).to_bytes(3, "big") + b"\x01\x04\x00\x00\x00\x01" + field)
    return tls


def answers_http2(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=5) as sock:
            with tls_context("h2").wrap_socket(sock, server_hostname="ranking.mirelo.example") as tls:
                return tls.selected_alpn_protocol() == "h2"
    except (OSError, ssl.SSLError):
        return False


soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
# Each attack's connections, as many as this process may open.
SLOTS = min(3000 if LARGE else 1500, hard - 200)
front = service = None
try:
    # A P-256 key: the handshakes an attack makes cost both sides little.
    cert, key = os.path.join(work, "cert.pem"), os.path.join(work, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-days", "1", "-subj", "/CN=ranking.mirelo.example", "-keyout", key, "-out", cert],
                   check=True, capture_output=True)
    service = ranking_lib.Service(binary, os.path.join(work, "ranking.sqlite"), "--behind-proxy", "--quiet")
    front = nginx_front.Nginx(site_file, service.port, cert, key)
    limits = front.worker_file_limits()
    print(f"nginx: {len(limits)} workers, 'Max open files' of each {limits}; {front.memory_kib() // 1024} MB; "
          f"{SLOTS} connections per attack" +
          (", the site and settings pass nginx -t in Debian's nginx.conf" if front.checked_in_debian_layout else ""))
    if os.geteuid() == 0:
        check(limits and all(limit == (16384, 16384) for limit in limits),
              "each worker's open-file limit is the guide's worker_rlimit_nofile")
    check(served(front.https_port), "a normal client is served before the attacks")

    port = front.https_port
    many = [f"127.0.{20 + n // 250}.{1 + n % 250}" for n in range(300 if LARGE else 150)]
    if LARGE:
        under_attack(front, f"slow heads from {len(many)} addresses",
                     Attack(port, many, min(hard - 200, len(many) * 16), slow_head, b"X", 1.0))
    under_attack(front, "slow heads from one address",
                 Attack(port, ["127.0.0.2"], SLOTS, slow_head, b"X", 1.0))
    under_attack(front, "partial ClientHellos from one address",
                 Attack(port, ["127.0.0.3"], SLOTS, partial_hello(client_hello()), b"", 1.0))
    under_attack(front, f"slow POST bodies from {len(many)} addresses",
                 Attack(port, many, min(hard - 200, len(many) * (16 if LARGE else 8)), slow_post, b"&", 4.0))
    if answers_http2(port):
        under_attack(front, "an HTTP/2 header block trickled from one address",
                     Attack(port, ["127.0.0.4"], SLOTS, http2_trickle, b"a", 2.0))
    else:
        print("the site speaks no HTTP/2: nothing to trickle there")
    alerts = [line for line in front.log().splitlines() if "[alert]" in line or "[emerg]" in line]
    check(not alerts, f"no alerts in nginx's error log: {alerts[:2]}")
finally:
    if front:
        front.stop()
    if service:
        service.stop()
    shutil.rmtree(work, ignore_errors=True)

if failures:
    sys.exit(f"{len(failures)} attack(s) got through")
