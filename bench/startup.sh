#!/usr/bin/env bash
# Times the real program from fork to its window mapped on a virtual X display
# with a window manager, beside a bare Qt Widgets window built by the project as
# the limit, started alternately; prints the medians, their ratio, and the peak
# resident memory of both.
# usage: bench/startup.sh [build directory] [starts of each, default 15]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
runs=${2:-15}
bin=$build/bin
for tool in mirelo mirelo_bare_window mirelo_startup_timer; do
  [ -x "$bin/$tool" ] || { echo "$bin/$tool is missing: build it first" >&2; exit 1; }
done

source "$here/scripts/xvfb.sh"
start_virtual_display
work=$(mktemp -d)
trap 'stop_virtual_display; rm -rf "$work"' EXIT
# The program as a player has it, with its files beside it; a best-time file
# is there from the second start on, as in every start but the first.
# Every strip the build drew: at a device pixel ratio of 2 (QT_SCALE_FACTOR=2) the
# program reads the one drawn for it.
cp "$bin/mirelo" "$bin"/Mirelo*.bmp "$work/"
cp "$bin"/Mirelo@*.png "$work/" 2>/dev/null || true
[ ! -f "$bin/Mirelo.ico" ] || cp "$bin/Mirelo.ico" "$work/"
"$bin/mirelo_startup_timer" "$work/mirelo" >/dev/null

median() { sort -n | awk '{a[NR]=$1} END {n=NR; print (n%2) ? a[(n+1)/2] : (a[n/2]+a[n/2+1])/2}'; }

: >"$work/program" && : >"$work/bare"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for _ in $(seq 1 "$runs"); do
  "$bin/mirelo_startup_timer" "$work/mirelo" >>"$work/program"
  "$bin/mirelo_startup_timer" "$bin/mirelo_bare_window" >>"$work/bare"
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

program_ms=$(cut -d' ' -f1 "$work/program" | median)
bare_ms=$(cut -d' ' -f1 "$work/bare" | median)
program_kb=$(cut -d' ' -f2 "$work/program" | median)
bare_kb=$(cut -d' ' -f2 "$work/bare" | median)
echo "fork to window mapped, medians of $runs starts each, alternating:"
echo "  mirelo       $program_ms ms   ($(cut -d' ' -f1 "$work/program" | tr '\n' ' '))"
echo "  bare window  $bare_ms ms   ($(cut -d' ' -f1 "$work/bare" | tr '\n' ' '))"
awk -v p="$program_ms" -v b="$bare_ms" 'BEGIN {printf "  ratio        %.2f\n", p / b}'
# The processor time of a whole run (start, first paint, end): steadier than the
# above on a busy machine.
program_cpu=$(cut -d' ' -f3 "$work/program" | median)
bare_cpu=$(cut -d' ' -f3 "$work/bare" | median)
awk -v p="$program_cpu" -v b="$bare_cpu" \
  'BEGIN {printf "processor time of a run, medians:\n  mirelo %.2f ms, bare window %.2f ms, ratio %.2f\n", p, b, p / b}'
echo "peak resident memory, medians:"
awk -v p="$program_kb" -v b="$bare_kb" \
  'BEGIN {printf "  mirelo %.1f MB, bare window %.1f MB, ratio %.2f\n", p / 1024, b / 1024, p / b}'
