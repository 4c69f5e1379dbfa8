#!/usr/bin/env bash
# Capacity of the ranking service on one core: the service pinned to CPU 0, the load
# (100 keep-alive connections) to CPU 1: valid report pages as fast as they come,
# then paced at 1000 per second, then registrations (each a report page and the post
# of its form; the post is timed) as fast as they come. The database is
# a fresh one in a temporary directory, on the disk of that directory.
# usage: bench/ranking_capacity.sh [build directory] [seconds]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
bin="$build/bin"
work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

taskset -c 0 "$bin/mirelo-ranking" --listen 127.0.0.1:0 --db "$work/ranking.sqlite" --limit 1000000 \
  --connections-per-address 0 \
  >"$work/out" 2>&1 &
pid=$!
for _ in $(seq 1 100); do
  grep -q "listening on" "$work/out" && break
  sleep 0.05
done
port=$(sed -n "s/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p" "$work/out")
[ -n "$port" ] || { cat "$work/out"; exit 1; }

echo "mirelo-ranking on CPU 0 (of $(nproc)), load on CPU 1; $(date -u)"
taskset -c 1 "$bin/ranking_load" "$port" 100 "$seconds" report
taskset -c 1 "$bin/ranking_load" "$port" 100 "$seconds" report 1000
taskset -c 1 "$bin/ranking_load" "$port" 100 "$seconds" register
echo "entries stored: $(du -h "$work/ranking.sqlite" | cut -f1) database"
