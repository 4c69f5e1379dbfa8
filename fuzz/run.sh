#!/usr/bin/env bash
# Builds the best-time loader's fuzzer and runs it for the given number of
# seconds (default 30, at most 60) on a copy of the seed corpus.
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
   ! cmake --build "$build" -j2 --target fuzz_score_loader fuzz_seed_corpus >>"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "building the fuzzer failed" >&2
  exit 1
fi
mkdir -p "$work/corpus" "$build/fuzz/artifacts"
cp "$build/fuzz/corpus/"* "$work/corpus/"

# Inputs longer than anything the loader reads (1352 bytes) are tried as well.
status=0
MIRELO_FUZZ_WORKDIR="$work" "$build/bin/fuzz_score_loader" "$work/corpus" \
  -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  -artifact_prefix="$build/fuzz/artifacts/" >"$work/fuzz.log" 2>&1 || status=$?

if (( status != 0 )); then
  tail -n 60 "$work/fuzz.log"
  echo "fuzzer failed (status $status); the input is kept in $build/fuzz/artifacts/" >&2
  exit "$status"
fi
grep -E '^#[0-9]+.*DONE' "$work/fuzz.log" | tail -n 1 || true
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log")
echo "fuzz_score_loader: ${runs:-?} inputs run in ${seconds} s, no failure"
