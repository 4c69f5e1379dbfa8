# Sourced by the ranking benchmarks: starts mirelo-ranking from $bin on a free
# loopback port, its database $work/ranking.sqlite, with no registration or
# connection limit that a load from one address would meet; waits until it listens
# and sets service_pid and port.
# usage: start_ranking_service [command to run it under, e.g. taskset -c 0]
start_ranking_service() {
  "$@" "$bin/mirelo-ranking" --listen 127.0.0.1:0 --db "$work/ranking.sqlite" --limit 1000000 \
    --connections-per-address 0 >"$work/service.out" 2>&1 &
  service_pid=$!
  for _ in $(seq 1 200); do
    grep -q "listening on" "$work/service.out" && break
    sleep 0.05
  done
  port=$(sed -n "s/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p" "$work/service.out")
  [ -n "$port" ] || { cat "$work/service.out"; exit 1; }
}
