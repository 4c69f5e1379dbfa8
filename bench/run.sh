#!/usr/bin/env bash
# Runs the game's benchmarks once and prints each figure beside the limit it is
# measured against, with their ratio: start-up and peak memory beside a bare Qt
# window, dealing and drawing the largest board beside one copy of the whole
# surface, loading and saving the best-time file beside the plain calls.
# usage: bench/run.sh [build directory]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
for tool in bench_board bench_store; do
  [ -x "$build/bin/$tool" ] || { echo "$build/bin/$tool is missing: build it first (target mirelo_benchmarks)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# The start-up at a device pixel ratio of 1, once the program has started there before.
RATIOS=1 "$here/bench/startup.sh" "$build" 15 | tee "$work/startup"
# Medians of repetitions; the file benchmarks interleaved, so that a change in the
# disk's pace falls on both alike.
"$build/bin/bench_board" --benchmark_repetitions=7 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/board.json" 2>/dev/null
"$build/bin/bench_store" --benchmark_repetitions=15 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_format=json >"$work/store.json" 2>/dev/null
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$work" <<'PY'
import json, re, sys
work = sys.argv[1]
median = {}
for name in ("board", "store"):
    for b in json.load(open(f"{work}/{name}.json"))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
            # Wall time where the benchmark asks for it (the file's durable writes), else CPU.
            key = "real_time" if "/real_time" in b["name"] else "cpu_time"
            median[b["run_name"].split("/real_time")[0]] = b[key] * scale
startup = open(f"{work}/startup").read()
later = re.search(r"^1\s+later\s+(.*)$", startup, re.M).group(1).split()
program_ms, bare_ms, program_mb, bare_mb = (float(later[i]) for i in (0, 1, 6, 7))
rows = [
    ("Start-up to the window mapped", program_ms, bare_ms, "ms", "bare window"),
    ("Peak RSS at start-up", program_mb, bare_mb, "MB", "bare window"),
    ("BM_DealAndDrawLevel5/0 (face down)", median["BM_DealAndDrawLevel5/0"], median["BM_CopyWholeSurface"], "us", "BM_CopyWholeSurface"),
    ("BM_DealAndDrawLevel5/1 (face up)", median["BM_DealAndDrawLevel5/1"], median["BM_CopyWholeSurface"], "us", "BM_CopyWholeSurface"),
    ("BM_LoadFile", median["BM_LoadFile"], median["BM_PlainRead"], "us", "BM_PlainRead"),
    ("BM_SaveFile (wall)", median["BM_SaveFile"], median["BM_PlainDurableReplace"], "us", "BM_PlainDurableReplace"),
]
print()
print(f"{'work':38} {'now':>10} {'limit':>10}  {'ratio':>5}  limit")
for what, now, limit, unit, against in rows:
    print(f"{what:38} {now:8.2f}{unit:>2} {limit:8.2f}{unit:>2}  {now / limit:5.2f}  {against}")
PY
