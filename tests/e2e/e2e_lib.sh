# Helpers of the end-to-end tests: run the built program in a private directory on
# the X display of the test run, find its window, read its pixels.
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

# A private copy of the program with its picture strip, so that the best-time file
# of a test never touches the build's.
make_game_dir() {
  local bin=$1
  GAME_DIR=$(mktemp -d)
  cp "$bin/mirelo" "$bin/Mirelo.bmp" "$bin/Mirelo.ico" "$GAME_DIR/"
  export MIRELO_LOCK_FILE="$GAME_DIR/instance.lock"
}

start_game() {
  "$GAME_DIR/mirelo" 2>/dev/null &
  GAME_PID=$!
  GAME_WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --pid "$GAME_PID" | head -n 1)
  [ -n "$GAME_WINDOW" ] || fail "no window appeared"
  sleep 0.3
}

# Closes the game as a logout would; the game saves and ends.
stop_game() {
  kill -TERM "$GAME_PID"
  wait "$GAME_PID" || fail "the game ended with status $?"
}

# Prints "WIDTHxHEIGHT+X+Y" of the game's window.
window_geometry() {
  xdotool getwindowgeometry --shell "$GAME_WINDOW" |
    awk -F= '/^WIDTH/{w=$2}/^HEIGHT/{h=$2}/^X/{x=$2}/^Y/{y=$2}END{print w"x"h"+"x"+"y}'
}

# Waits up to 10 s for the window to take the size "WIDTHxHEIGHT".
wait_for_size() {
  for _ in $(seq 1 100); do
    [ "$(window_geometry | cut -d+ -f1)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "the window is $(window_geometry), not $1"
}

# Saves the window's inner area as a PNG.
shoot() { import -window root -crop "$(window_geometry)" +repage "$1"; }

# Prints "R,G,B" of a pixel of a PNG.
pixel() {
  local f="%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]"
  convert "$1" -format "$f" info:
}

# Counts the panels whose centre shows the closed green, on a board of cols x rows.
closed_panels() {
  local shot=$1 cols=$2 rows=$3 n=0
  for ((c = 0; c < cols; c++)); do
    for ((r = 0; r < rows; r++)); do
      [ "$(pixel "$shot" $((c * 32 + 16)) $((r * 32 + 16)))" = "0,128,0" ] && n=$((n + 1))
    done
  done
  echo "$n"
}

# Waits up to 10 s until exactly n panels of a cols x rows board show closed.
wait_for_closed() {
  local n=$1 cols=$2 rows=$3 shot
  shot=$(mktemp --suffix=.png)
  for _ in $(seq 1 50); do
    shoot "$shot"
    [ "$(closed_panels "$shot" "$cols" "$rows")" = "$n" ] && rm -f "$shot" && return 0
    sleep 0.2
  done
  rm -f "$shot"
  fail "not $n closed panels"
}

# Moves the pointer to a point of the window's inner area and presses a button.
click_at() {
  local geometry x y
  geometry=$(window_geometry)
  x=${geometry#*+}; y=${x#*+}; x=${x%+*}
  xdotool mousemove $((x + $1)) $((y + $2)) click "$3"
  sleep 0.3
}
