#!/usr/bin/env bash
# Times the real program from fork to its window mapped on a virtual X display
# with a window manager, beside a bare Qt Widgets window built by the project as
# the limit, at several device pixel ratios (QT_SCALE_FACTOR). At each ratio:
#   first  the first start at that ratio: the strip drawn for it is not kept yet
#          (the cache is emptied before every such start);
#   later  the starts after it, which find that strip in the cache;
# each alternated start by start with the bare window at the same ratio. Prints the
# medians of the time to the map and of the processor time of a whole run (start,
# first paint, end: steadier on a busy machine), their ratios to the bare window,
# and the peak resident memory; and the load of the machine before and after.
# usage: bench/startup.sh [build directory] [starts of each, default 21]
#        RATIOS="1 2" bench/startup.sh ...   other ratios (default 1 1.25 1.5 2 3)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
runs=${2:-21}
ratios=${RATIOS:-1 1.25 1.5 2 3}
bin=$build/bin
for tool in mirelo mirelo_bare_window mirelo_startup_timer; do
  [ -x "$bin/$tool" ] || { echo "$bin/$tool is missing: build it first" >&2; exit 1; }
done

source "$here/scripts/xvfb.sh"
start_virtual_display
work=$(mktemp -d)
trap 'stop_virtual_display; rm -rf "$work"' EXIT
# The program as a player has it, with its files beside it (the portable layout,
# whose cache of drawn strips lies beside it too); a best-time file is there from
# the second start on, as in every start but the first.
cp "$bin/mirelo" "$bin"/Mirelo*.bmp "$work/"
cp "$bin"/Mirelo@*.png "$work/" 2>/dev/null || true
[ ! -f "$bin/Mirelo.ico" ] || cp "$bin/Mirelo.ico" "$work/"
"$bin/mirelo_startup_timer" "$work/mirelo" >/dev/null
empty_cache() { rm -f "$work"/*.cache; }

# One start of a program, appended to a file; a start that shows no window (it
# happens rarely on a busy machine) is tried once more.
timed_start() {
  "$bin/mirelo_startup_timer" "$1" >>"$2" || "$bin/mirelo_startup_timer" "$1" >>"$2"
}

median() { sort -n | awk '{a[NR]=$1} END {n=NR; print (n%2) ? a[(n+1)/2] : (a[n/2]+a[n/2+1])/2}'; }
column_median() { cut -d' ' -f"$2" "$1" | median; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "medians of $runs starts each, alternated with the bare window at the same ratio"
printf '%-5s %-6s %9s %9s %6s   %9s %9s %6s   %8s %8s\n' ratio start "wall ms" "bare ms" "x" "cpu ms" "bare cpu" "x" \
  "peak MB" "bare MB"
for ratio in $ratios; do
  export QT_SCALE_FACTOR=$ratio
  for start in first later; do
    : >"$work/program" && : >"$work/bare"
    empty_cache
    if [ "$start" = later ]; then
      # A first start, which keeps the strip (it finishes it beside the start-up; a start
      # ended before that only leaves it to the next one).
      for _ in 1 2 3 4 5; do
        "$bin/mirelo_startup_timer" "$work/mirelo" >/dev/null || true
        if [ "$ratio" = 1 ] || ls "$work"/*.cache >/dev/null 2>&1; then break; fi
      done
    fi
    for _ in $(seq 1 "$runs"); do
      [ "$start" = later ] || empty_cache
      timed_start "$work/mirelo" "$work/program"
      timed_start "$bin/mirelo_bare_window" "$work/bare"
    done
    awk -v r="$ratio" -v s="$start" -v pw="$(column_median "$work/program" 1)" -v bw="$(column_median "$work/bare" 1)" \
      -v pc="$(column_median "$work/program" 3)" -v bc="$(column_median "$work/bare" 3)" \
      -v pk="$(column_median "$work/program" 2)" -v bk="$(column_median "$work/bare" 2)" \
      'BEGIN {printf "%-5s %-6s %9.1f %9.1f %6.2f   %9.1f %9.1f %6.2f   %8.1f %8.1f\n", r, s, pw, bw, pw / bw, pc, bc, pc / bc, pk / 1024, bk / 1024}'
  done
done
unset QT_SCALE_FACTOR
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
