#!/usr/bin/env bash
# Times the real program: from fork to its window mapped on a virtual X display,
# and its peak resident memory, as medians over several starts.
# usage: bench/startup.sh [directory of the built program] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/bin}
runs=${2:-7}

source "$here/scripts/xvfb.sh"
start_virtual_display
work=$(mktemp -d)
trap 'stop_virtual_display; rm -rf "$work"' EXIT
cp "$bin/mirelo" "$bin/Mirelo.bmp" "$bin/Mirelo.ico" "$work/"
export MIRELO_LOCK_FILE="$work/instance.lock"

median() { sort -n | awk '{a[NR]=$1}END{print a[int((NR+1)/2)]}'; }

mapped_ms=()
peak_kb=()
for _ in $(seq 1 "$runs"); do
  start=$(date +%s%N)
  "$work/mirelo" 2>/dev/null &
  pid=$!
  # Poll for the mapped window; each poll costs about a millisecond.
  until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do :; done
  end=$(date +%s%N)
  mapped_ms+=($(((end - start) / 1000000)))
  sleep 0.3
  peak_kb+=($(awk '/VmHWM/{print $2}' "/proc/$pid/status"))
  kill -TERM "$pid"
  wait "$pid" || true
done
echo "fork to window mapped: median $(printf '%s\n' "${mapped_ms[@]}" | median) ms over $runs starts (${mapped_ms[*]})"
echo "peak resident memory:  median $(($(printf '%s\n' "${peak_kb[@]}" | median) / 1024)) MB"
