#!/usr/bin/env bash
# Capacity of the ranking service on one core, beside nginx on the same core, in one
# go. The server under test is pinned to CPU 0, the load to CPU 1:
#   1. the service's report page and nginx serving the same bytes as a static file,
#      both with wrk at 100 keep-alive connections, 3 runs of 5 s each, alternating;
#   2. report pages paced at 1000 per second (ranking_load: latency counts from the
#      scheduled time, so a stall shows in full), 3 runs, alternating with the same
#      while 200 slowloris connections (a header line every 2 s, reopened when
#      closed) are held from 20 other loopback addresses;
#   3. registrations (a report page, then the post of its form) paced at 3000 per
#      second, then as fast as 100 connections send them (the post is timed).
# The paced page runs come before the registrations so all see the same empty
# database.
# Run as root, the servers and the load take a higher priority (nice -15) than
# other work on the machine, alike for the service and nginx.
# Prints one table with the goals, and the machine's load before and after.
# usage: bench/ranking_capacity.sh [build directory] [seconds of each ranking_load run]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
seconds=${2:-5}
bin="$build/bin"
nginx=/usr/sbin/nginx
for tool in "$bin/mirelo-ranking" "$bin/ranking_load" "$bin/mirelo_report_url" "$nginx" "$(command -v wrk || echo wrk)"; do
  [ -x "$tool" ] || {
    echo "$tool is missing: build the targets mirelo_benchmarks and mirelo_tests, or run scripts/install-deps.sh" >&2
    exit 1
  }
done
work=$(mktemp -d)
chmod 755 "$work" # nginx's worker reads the static file as nobody
cleanup() {
  kill "${slowloris_pid:-}" "${nginx_pid:-}" "${service_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
. "$here/bench/ranking_service.sh"

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_for_port() {
  for _ in $(seq 1 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.05
  done
  echo "nothing answers on port $1" >&2
  exit 1
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
on_cpu0=(taskset -c 0) on_cpu1=(taskset -c 1)
if [ "$(id -u)" = 0 ]; then on_cpu0=(nice -n -15 "${on_cpu0[@]}") on_cpu1=(nice -n -15 "${on_cpu1[@]}"); fi

start_ranking_service "${on_cpu0[@]}"
report_path=$("$bin/mirelo_report_url" 0 83123 | sed 's|^https://[^/]*||')

# nginx with what Debian's nginx.conf sets for serving files, one worker, serving the
# page the service just gave; each writes one access-log line per request to a file.
mkdir -p "$work/nginx/html"
curl -sf "http://127.0.0.1:$port$report_path" >"$work/nginx/html/report.html"
nginx_port=$(free_port)
cat >"$work/nginx/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx/nginx.pid;
events { worker_connections 1024; }
http {
    sendfile on;
    tcp_nopush on;
    access_log $work/nginx/access.log;
    server {
        listen 127.0.0.1:$nginx_port;
        root $work/nginx/html;
    }
}
CONF
"${on_cpu0[@]}" "$nginx" -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" &
nginx_pid=$!
wait_for_port "$nginx_port"

# CPU time (clock ticks) the processes have used, all their threads: on a machine
# busy with other work, requests per CPU second compare the two servers where
# requests per second depend on what else ran on their core.
cpu_ticks() {
  local pid sum=0
  for pid in "$@"; do
    sum=$((sum + $(awk '{print $14 + $15}' "/proc/$pid/stat")))
  done
  echo "$sum"
}
nginx_processes=("$nginx_pid" $(cat "/proc/$nginx_pid/task/$nginx_pid/children"))

# Each wrk run's output, then the server's CPU ticks during it.
measure() {
  local out=$1 url=$2 before
  shift 2
  before=$(cpu_ticks "$@")
  "${on_cpu1[@]}" wrk -t1 -c100 -d5s --latency "$url" >"$out"
  echo "cpu ticks: $(($(cpu_ticks "$@") - before)) of $(getconf CLK_TCK) a second" >>"$out"
}

echo "mirelo-ranking and nginx on CPU 0 (of $(nproc)), load on CPU 1; $(date -u)"
echo "report page: $(wc -c <"$work/nginx/html/report.html") bytes"
for run in 1 2 3; do
  measure "$work/wrk-service-$run" "http://127.0.0.1:$port$report_path" "$service_pid"
  measure "$work/wrk-nginx-$run" "http://127.0.0.1:$nginx_port/report.html" "${nginx_processes[@]}"
  echo "wrk run $run of 3 done"
done
kill "$nginx_pid"
wait "$nginx_pid" 2>/dev/null || true
nginx_pid=

# Slowloris: 200 connections, 10 from each of 127.0.0.10 to 127.0.0.29, each
# sending one more header line every 2 s (one connection every 10 ms), reopened
# when the service closes it.
cat >"$work/slowloris.py" <<'PY'
import socket, sys, time
port, lasting = int(sys.argv[1]), float(sys.argv[2])
def opened(i):
    s = socket.create_connection(("127.0.0.1", port), timeout=2, source_address=(f"127.0.0.{10 + i // 10}", 0))
    s.sendall(b"GET /kovadir/ranking.php?mode=view&id=mrlo0 HTTP/1.1\r\nHost: localhost\r\n")
    return s
held, reopened, failed = [opened(i) for i in range(200)], 0, 0
print("held", len(held), flush=True)
start, tick = time.monotonic(), 0
while time.monotonic() - start < lasting:
    time.sleep(max(0, start + (tick + 1) * 0.01 - time.monotonic()))
    i, tick = tick % len(held), tick + 1
    try:
        held[i].sendall(b"X-Slow: 1\r\n")
    except OSError:
        held[i].close()
        try:
            held[i], reopened = opened(i), reopened + 1
        except OSError:
            failed += 1
print("reopened", reopened, "failed", failed, flush=True)
PY

# Paced report pages, quiet and under slowloris, alternating. ranking_load exits
# non-zero when requests failed; the table shows how many.
for run in 1 2 3; do
  "${on_cpu1[@]}" "$bin/ranking_load" "$port" 100 "$seconds" report 1000 >"$work/paced-$run" || true
  "${on_cpu1[@]}" python3 "$work/slowloris.py" "$port" "$((seconds + 5))" >"$work/slowloris-$run" &
  slowloris_pid=$!
  for _ in $(seq 1 100); do
    grep -qs held "$work/slowloris-$run" && break
    sleep 0.05
  done
  "${on_cpu1[@]}" "$bin/ranking_load" "$port" 100 "$seconds" report 1000 >"$work/paced-slowloris-$run" || true
  kill "$slowloris_pid" 2>/dev/null || true
  wait "$slowloris_pid" 2>/dev/null || true
  slowloris_pid=
  echo "paced run $run of 3 done"
done

# Registrations: paced at 3000 per second (latency of the whole report-and-post
# from its scheduled time), then as fast as 100 connections send them.
"${on_cpu1[@]}" "$bin/ranking_load" "$port" 100 "$seconds" register 3000 >"$work/register-paced" || true
"${on_cpu1[@]}" "$bin/ranking_load" "$port" 100 "$seconds" register >"$work/register" || true
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$work" "$load_before" "$load_after" <<'PY'
import re, statistics, sys
work, load_before, load_after = sys.argv[1:]
text = lambda name: open(f"{work}/{name}").read()

def ms(value, unit):
    return float(value) * {"us": 1e-3, "ms": 1.0, "s": 1e3}[unit]

def wrk(name):
    out = text(name)
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    p99 = ms(*re.search(r"99%\s+([\d.]+)(us|ms|s)", out).groups())
    errors = sum(int(n) for n in re.findall(r"(?:connect|read|write|timeout) (\d+)", out))
    errors += int((re.search(r"Non-2xx or 3xx responses: (\d+)", out) or [0, 0])[1])
    requests = int(re.search(r"(\d+) requests in", out).group(1))
    ticks, per_second = (int(n) for n in re.search(r"cpu ticks: (\d+) of (\d+)", out).groups())
    return rate, p99, errors, requests / max(ticks, 1) * per_second

def load(name):
    out = text(name)
    match = re.search(r"= (\d+)/s .* p99 ([\d.]+) max ([\d.]+); failures (\d+)", out)
    if not match or match[1] == "0":  # nothing answered: no latency to show
        return 0, float("inf"), float("inf"), int(match[4]) if match else -1
    return int(match[1]), float(match[2]), float(match[3]), int(match[4])

service = [wrk(f"wrk-service-{run}") for run in (1, 2, 3)]
static = [wrk(f"wrk-nginx-{run}") for run in (1, 2, 3)]
runs = lambda results: ", ".join(f"{r / 1000:.1f}k" for r, *_ in results)
per_cpu = lambda results: ", ".join(f"{c / 1000:.1f}k" for *_, c in results)
p99s = lambda results: f"{min(p for _, p, *_ in results):.1f}–{max(p for _, p, *_ in results):.1f}"
errors = lambda results: sum(e for _, _, e, _ in results)
# Each run of the service beside the nginx run just after it, so a change in what
# else the machine does falls on both.
ratios = [s[0] / n[0] for s, n in zip(service, static)]
ratio = statistics.median(ratios)
cpu_ratios = [s[3] / n[3] for s, n in zip(service, static)]
cpu_ratio = statistics.median(cpu_ratios)
paced = [load(f"paced-{run}") for run in (1, 2, 3)]
slow = [load(f"paced-slowloris-{run}") for run in (1, 2, 3)]
register, register_paced = load("register"), load("register-paced")
held = sum(int(n) for run in (1, 2, 3) for n in re.findall(r"held (\d+)", text(f"slowloris-{run}"))) // 3

def paced_runs(results):
    p99 = ", ".join(f"{p:.2f}" for _, p, _, _ in results)
    return f"p99 {p99} ms; max {max(m for _, _, m, _ in results):.1f} ms; failures {sum(f for *_, f in results)}"

paced_p99, slow_p99 = statistics.median(p for _, p, _, _ in paced), statistics.median(p for _, p, _, _ in slow)
answered = lambda results: all(f == 0 for *_, f in results)
rows = [
    ("report pages, wrk, 100 conn. (/s)", f"{runs(service)}; p99 {p99s(service)} ms; errors {errors(service)}", "", ""),
    ("nginx static file, same bytes (/s)", f"{runs(static)}; p99 {p99s(static)} ms; errors {errors(static)}", "", ""),
    ("  per CPU second", f"{per_cpu(service)} beside nginx's {per_cpu(static)}", "", ""),
    ("report pages / nginx, run by run", f"{', '.join(f'{r:.2f}' for r in ratios)}: median {ratio:.2f} x",
     ">= 0.5 x", ratio >= 0.5),
    ("  per CPU second", f"{', '.join(f'{r:.2f}' for r in cpu_ratios)}: median {cpu_ratio:.2f} x", ">= 0.5 x",
     cpu_ratio >= 0.5),
    ("paced 1000/s, 3 runs", f"{paced_runs(paced)}: median {paced_p99:.2f}", "p99 < 10 ms",
     paced_p99 < 10 and answered(paced)),
    (f"  alternating, {held} slowloris held", f"{paced_runs(slow)}: median {slow_p99:.2f} ({slow_p99 / paced_p99:.1f} x)",
     "<= 2 x quiet", slow_p99 <= 2 * paced_p99 and answered(slow)),
    ("registrations paced 3000/s", f"{register_paced[0]}/s; p99 {register_paced[1]:.2f} ms "
     f"(max {register_paced[2]:.1f}); failures {register_paced[3]}", "p99 < 50 ms",
     register_paced[0] >= 2990 and register_paced[1] < 50 and register_paced[3] == 0),
    ("registrations, 100 conn. at once", f"{register[0]}/s; p99 {register[1]:.2f} ms (max {register[2]:.1f}); "
     f"failures {register[3]}", ">= 3000/s", register[0] >= 3000 and register[3] == 0),
]
print()
print(f"load before: {load_before}")
print(f"{'measure':36} {'figure':70} {'goal':18} met")
for what, figure, goal, met in rows:
    print(f"{what:36} {figure:70} {goal:18} {'' if goal == '' else ('yes' if met else 'NO')}")
print(f"load after:  {load_after}")
PY
