#!/usr/bin/python3
"""The example firewall (examples/nftables-mirelo.conf), loaded in a network namespace
made for the test, never in the machine's own: a listener on port 443 there takes
32 connections from one IPv4 address and no more, while another address still
connects; the same per IPv6 /64, two hosts of one /64 sharing its 32. Closing
connections frees their places. Needs root, ip and nft; otherwise it checks what it
can (nft -c) or is skipped.
usage: firewall_test.py RULES_FILE"""
import os
import shutil
import socket
import subprocess
import sys
import threading
import time

CAP = 32
rules = os.path.abspath(sys.argv[1])
failures = []


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message, flush=True)
    if not condition:
        failures.append(message)


def connections(family, source, count):
    """Opens `count` connections from source to port 443; returns those that stand."""
    target = "127.0.0.1" if family == socket.AF_INET else "2001:db8:1:2::100"
    opened = []
    for _ in range(count):
        sock = socket.socket(family, socket.SOCK_STREAM)
        sock.settimeout(2)
        try:
            sock.bind((source, 0))
            sock.connect((target, 443))
            opened.append(sock)
        except OSError:
            sock.close()
    return opened


def serve(listener):
    """Holds each connection until its client closes it, then closes its own side."""
    def hold(sock):
        with sock:
            while sock.recv(1024):
                pass
    while True:
        try:
            sock, _ = listener.accept()
        except OSError:
            return
        threading.Thread(target=hold, args=(sock,), daemon=True).start()


def inside():
    """Runs in the namespace: loopback up, IPv6 addresses of two /64s, the rules."""
    for command in (["ip", "link", "set", "lo", "up"],
                    ["ip", "-6", "addr", "add", "2001:db8:1:2::100/64", "dev", "lo", "nodad"],
                    ["ip", "-6", "addr", "add", "2001:db8:1:2::1/64", "dev", "lo", "nodad"],
                    ["ip", "-6", "addr", "add", "2001:db8:1:2::2/64", "dev", "lo", "nodad"],
                    ["ip", "-6", "addr", "add", "2001:db8:1:3::1/64", "dev", "lo", "nodad"],
                    ["nft", "-f", rules]):
        subprocess.run(command, check=True)
    listeners = []
    for family, address in ((socket.AF_INET, "127.0.0.1"), (socket.AF_INET6, "2001:db8:1:2::100")):
        listener = socket.socket(family, socket.SOCK_STREAM)
        listener.bind((address, 443))
        listener.listen(1024)
        listeners.append(listener)
        threading.Thread(target=serve, args=(listener,), daemon=True).start()

    first = connections(socket.AF_INET, "127.0.0.2", CAP + 8)
    check(len(first) == CAP, f"one IPv4 address: {len(first)} of {CAP + 8} connections stand")
    other = connections(socket.AF_INET, "127.0.0.3", 4)
    check(len(other) == 4, f"another IPv4 address meanwhile: {len(other)} of 4")
    for sock in first[:4]:
        sock.close()
    time.sleep(0.5)  # the server's side closes too
    again = connections(socket.AF_INET, "127.0.0.2", 8)
    check(len(again) == 4, f"after closing 4, the first address opens {len(again)} of 8 again")

    host_a = connections(socket.AF_INET6, "2001:db8:1:2::1", 20)
    host_b = connections(socket.AF_INET6, "2001:db8:1:2::2", 20)
    check((len(host_a), len(host_b)) == (20, CAP - 20),
          f"two hosts of one /64 share its {CAP}: {len(host_a)} + {len(host_b)} of 20 + 20")
    neighbour = connections(socket.AF_INET6, "2001:db8:1:3::1", 4)
    check(len(neighbour) == 4, f"a host of the next /64 meanwhile: {len(neighbour)} of 4")
    counters = subprocess.run(["nft", "list", "table", "inet", "mirelo_ranking"], capture_output=True,
                              text=True).stdout
    print(counters.strip())
    for sock in first + other + again + host_a + host_b + neighbour + listeners:
        sock.close()


if len(sys.argv) > 2 and sys.argv[2] == "--inside":
    inside()
    sys.exit(1 if failures else 0)

if not shutil.which("nft") or not shutil.which("ip"):
    print("SKIP: no nft or ip (scripts/install-deps.sh installs nftables and iproute2)")
    sys.exit(77)
if os.geteuid() != 0:
    print("SKIP: a network namespace of its own needs root")
    sys.exit(77)
namespace = f"mirelo-firewall-{os.getpid()}"
if subprocess.run(["ip", "netns", "add", namespace], capture_output=True).returncode != 0:
    # No namespaces here (a container may forbid them): the rules' syntax at least.
    result = subprocess.run(["nft", "-c", "-f", rules], capture_output=True, text=True)
    check(result.returncode == 0, f"no network namespace here; nft -c of the rules: {result.stderr.strip()}")
else:
    try:
        result = subprocess.run(["ip", "netns", "exec", namespace, sys.executable, os.path.abspath(__file__), rules,
                                 "--inside"], timeout=60)
        check(result.returncode == 0, "the rules hold in a network namespace")
    finally:
        subprocess.run(["ip", "netns", "del", namespace])
if failures:
    sys.exit(f"{len(failures)} check(s) failed")
