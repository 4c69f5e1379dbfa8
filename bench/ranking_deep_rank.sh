#!/usr/bin/env bash
# What a page costs at a deep rank: a board of 200,000 entries, the service on CPU 0
# and wrk (100 keep-alive connections, 5 s) on CPU 1, for a report page ranked near
# the top, in the middle and last, and the ranking page marking an entry in the
# middle. Any client can ask for any of these (the report token is computable), so
# the figures should not fall with the rank.
# usage: bench/ranking_deep_rank.sh [build directory]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
bin="$build/bin"
entries=200000
for tool in "$bin/mirelo-ranking" "$bin/mirelo_report_url" "$(command -v wrk || echo wrk)"; do
  [ -x "$tool" ] || { echo "$tool is missing" >&2; exit 1; }
done
work=$(mktemp -d)
cleanup() {
  kill "${service_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

. "$here/bench/ranking_service.sh"
stop_service() {
  kill "$service_pid"
  wait "$service_pid" 2>/dev/null || true
}

# The service makes the database; the rows go in while it is stopped. Board 0 (the
# first level): times 10.000 s, 10.010 s, ... one name each, ids in the same order.
start_ranking_service taskset -c 0
stop_service
python3 - "$work/ranking.sqlite" "$entries" <<'PY'
import sqlite3, sys
db, count = sqlite3.connect(sys.argv[1]), int(sys.argv[2])
db.executemany("INSERT INTO entries (board, score, name, registered_at) VALUES (0, ?, ?, 0)",
               ((10000 + 10 * i, f"p{i}") for i in range(count)))
db.commit()
PY
echo "$entries entries on board 0; mirelo-ranking on CPU 0, wrk on CPU 1; $(date -u)"
started=$(date +%s%N)
start_ranking_service taskset -c 0
echo "start with $entries entries: $((($(date +%s%N) - started) / 1000000)) ms to listening"

page() { # score: the report page of that time on board 0
  "$bin/mirelo_report_url" 0 "$1" | sed "s|^https://[^/]*|http://127.0.0.1:$port|"
}
measure() { # what url
  local out
  out=$(taskset -c 1 wrk -t1 -c100 -d5s --latency "$2")
  printf '%-36s %10s/s  p99 %-8s %s\n' "$1" "$(sed -n 's/Requests\/sec:\s*//p' <<<"$out")" \
    "$(awk '$1 == "99%" {print $2}' <<<"$out")" "$(grep -o 'timeout [0-9]*' <<<"$out" || echo 'timeout 0')"
}
measure "report page, rank 1" "$(page 5000)"
measure "report page, rank 2,551" "$(page $((10000 + 10 * 2550 - 5)))"
measure "report page, rank 99,648" "$(page $((10000 + 10 * 99647 - 5)))"
measure "report page, last ($((entries + 1)))" "$(page $((10000 + 10 * entries)))"
measure "ranking page marking rank 100,000" \
  "http://127.0.0.1:$port/kovadir/ranking.php?mode=view&id=mrlo1&new=100000"
# An operator hides an entry: the next page sees it at once (the ranks are rebuilt).
# Pages still queued from the last run are answered first: wait for them.
sleep 2
"$bin/mirelo-ranking" hide --db "$work/ranking.sqlite" 5 --reason bench >/dev/null
printf '%-36s %s s\n' "first report page after a hide" \
  "$(curl -s -o /dev/null -w '%{time_total}' "$(page $((10000 + 10 * 99647 - 5)))")"
