"""Helpers of the service's scripted tests: start mirelo-ranking on a free loopback
port, talk HTTP to it, read its pages."""
import atexit
import http.client
import os
import re
import signal
import socket
import subprocess
import threading
import time
import urllib.parse


class Service:
    """mirelo-ranking on 127.0.0.1, on a port it picks itself; `wrapper` is a command
    that runs it (and keeps its process id, through exec)."""

    def __init__(self, binary, db, *extra, wrapper=()):
        self.process = subprocess.Popen(
            [*wrapper, binary, "--listen", "127.0.0.1:0", "--db", db, *extra],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        match = re.search(r"listening on (https?)://127\.0\.0\.1:(\d+)", line)
        if not match:
            self.process.kill()
            raise RuntimeError("the service did not start: " + line + self.process.stderr.read())
        self.scheme, self.port = match.group(1), int(match.group(2))
        self.first_line = line
        atexit.register(self.kill)  # a script that fails midway leaves no service behind
        # Its output is read as it comes, so a full pipe never stops it.
        self.output, self.errors = [], []
        self.readers = [threading.Thread(target=self._collect, args=(stream, lines), daemon=True)
                        for stream, lines in ((self.process.stdout, self.output), (self.process.stderr, self.errors))]
        for reader in self.readers:
            reader.start()

    @staticmethod
    def _collect(stream, lines):
        for line in stream:
            lines.append(line.rstrip("\n"))

    def metrics_port(self, seconds=5):
        """The port of the metrics, from the line the service prints once it serves
        them (started with --metrics-listen 127.0.0.1:0)."""
        deadline = time.monotonic() + seconds
        while not any("metrics on" in line for line in self.output) and time.monotonic() < deadline:
            time.sleep(0.02)
        return int(re.search(r"127\.0\.0\.1:(\d+)/metrics", " ".join(self.output)).group(1))

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            self.process.wait(timeout=10)


def connection(port):
    return http.client.HTTPConnection("127.0.0.1", port, timeout=10)


def connect(port, source="127.0.0.1", timeout=5):
    """A plain socket to the service on `port`, from the loopback address `source`."""
    return socket.create_connection(("127.0.0.1", port), timeout=timeout, source_address=(source, 0))


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        return int(re.search(r"VmRSS:\s+(\d+) kB", status.read()).group(1))


def path_of(url):
    """The path and query of a report URL the game built."""
    parts = urllib.parse.urlsplit(url)
    return parts.path + "?" + parts.query


def form_token(page):
    match = re.search(r'name="token" value="([^"]+)"', page)
    return match.group(1) if match else None


def registration_form(token, name):
    """The body the name form posts."""
    return urllib.parse.urlencode({"mode": "regist", "token": token, "name": name})


def register(conn, report_path, name, headers=None):
    """Opens the report page and posts the name, with headers on both requests:
    (status, Location)."""
    headers = headers or {}
    conn.request("GET", report_path, headers=headers)
    answer = conn.getresponse()
    page = answer.read().decode()
    if answer.status != 200:
        return answer.status, None
    body = registration_form(form_token(page), name)
    conn.request("POST", "/kovadir/ranking.php", body,
                 {**headers, "Content-Type": "application/x-www-form-urlencoded"})
    answer = conn.getresponse()
    answer.read()
    return answer.status, answer.getheader("Location")


def report_url(tool, entry, score):
    return subprocess.run([tool, str(entry), str(score)], check=True, capture_output=True, text=True).stdout.strip()


def report_path(tool, entry, score):
    """The path and query of the report the game would send for entry and score."""
    return path_of(report_url(tool, entry, score))
