#!/usr/bin/env bash
# Builds the fuzzers (the best-time loader's and the ranking service's requests') and
# runs each for the given number of seconds (default 30, at most 60) on a copy of
# its seed corpus.
# Usage: fuzz/run.sh [seconds]     Build directory: $MIRELO_FUZZ_BUILD or build-fuzz.
set -euo pipefail

seconds=${1:-30}
if ! [[ $seconds =~ ^[0-9]+$ ]] || (( seconds < 1 )); then
  echo "usage: $0 [seconds, 1 to 60]" >&2
  exit 2
fi
(( seconds > 60 )) && seconds=60

root=$(cd "$(dirname "$0")/.." && pwd)
build=${MIRELO_FUZZ_BUILD:-$root/build-fuzz}
# In memory when possible: every input is written, saved (with fsync) and read back.
if [[ -d /dev/shm && -w /dev/shm ]]; then work=$(mktemp -d -p /dev/shm); else work=$(mktemp -d); fi
trap 'rm -rf "$work"' EXIT

# The build is quiet unless it fails.
if ! { [[ -f $build/CMakeCache.txt ]] ||
       CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DMIRELO_BUILD_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo; } >"$work/build.log" 2>&1 ||
   ! cmake --build "$build" -j2 --target fuzz_score_loader fuzz_seed_corpus fuzz_ranking_requests >>"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "building the fuzzers failed" >&2
  exit 1
fi
mkdir -p "$build/fuzz/artifacts"

# run_fuzzer TARGET SEEDS MAX_LEN
run_fuzzer() {
  local target=$1 seeds=$2 max_len=$3 status=0
  mkdir -p "$work/$target/corpus" "$work/$target/files"
  cp "$seeds/"* "$work/$target/corpus/"
  MIRELO_FUZZ_WORKDIR="$work/$target/files" "$build/bin/$target" "$work/$target/corpus" \
    -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="$build/fuzz/artifacts/$target-" >"$work/$target/fuzz.log" 2>&1 || status=$?
  if (( status != 0 )); then
    tail -n 60 "$work/$target/fuzz.log"
    echo "$target failed (status $status); the input is kept in $build/fuzz/artifacts/" >&2
    exit "$status"
  fi
  grep -E '^#[0-9]+.*DONE' "$work/$target/fuzz.log" | tail -n 1 || true
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target/fuzz.log")
  echo "$target: ${runs:-?} inputs run in ${seconds} s, no failure"
}

# Loader inputs longer than anything it reads (1352 bytes) are tried as well.
run_fuzzer fuzz_score_loader "$build/fuzz/corpus" 4096
# Requests: a head line and fields, then a form body up to the service's limit.
run_fuzzer fuzz_ranking_requests "$root/fuzz/ranking_seeds" 8192
