# Helpers of the end-to-end tests: run the built program in a private directory on
# the X display of the test run, find its window, read its pixels.
set -euo pipefail
GAME_RUNNER=()  # a command that runs the program, e.g. as another user
# The game speaks the desktop's language: these tests read its Japanese texts, and
# a test of another language names its own.
export LC_ALL=C.UTF-8
unset LANGUAGE

fail() { echo "FAIL: $*" >&2; exit 1; }

# A private copy of the program with its picture strip, so that the best-time file
# of a test never touches the build's: the portable layout.
make_game_dir() {
  local bin=$1
  GAME_DIR=$(mktemp -d)
  cp -r "$bin/mirelo" "$bin/Mirelo.bmp" "$bin/Mirelo.ico" "$bin/locale" "$GAME_DIR/"
  GAME_PROGRAM="$GAME_DIR/mirelo"
  SCORE_FILE="$GAME_DIR/Mirelo.dat"
}

# The program installed under a root directory (an unpacked package): the
# installed layout, with a data home of its own and no system data directories.
use_installed_game() {
  local root=$1
  GAME_DIR=$(mktemp -d)
  GAME_PROGRAM="$root/usr/games/mirelo"
  [ -x "$GAME_PROGRAM" ] || fail "no installed program in $root"
  export XDG_DATA_HOME="$GAME_DIR/data" XDG_DATA_DIRS="$GAME_DIR/no-system-data"
  SCORE_FILE="$XDG_DATA_HOME/Mirelo/Mirelo.dat"
}

# Starts the game and waits for its window; its standard error goes to
# $GAME_STDERR when that is set.
start_game() {
  "${GAME_RUNNER[@]}" "$GAME_PROGRAM" 2>"${GAME_STDERR:-/dev/null}" &
  GAME_PID=$!
  GAME_WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --pid "$GAME_PID" | head -n 1)
  [ -n "$GAME_WINDOW" ] || fail "no window appeared"
  sleep 0.3
}

# Closes the game as a logout would; the game saves and ends (a message box, such
# as a failed save, would keep it running).
stop_game() {
  kill -TERM "$GAME_PID"
  timeout 10 tail --pid="$GAME_PID" -f /dev/null || fail "the game did not end within 10 s of its close"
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

# Plays a whole game of level 1 like a player with a perfect memory, and enters
# "tester" as the name of the new best time; with the argument
# until_the_time_message, stops while the time message is open.
play_level_1_game() {
  click_at 50 50 3
  xdotool key Down Right Down Right Return  # Game > Level > the first level
  wait_for_size 96x64
  xdotool key --window "$GAME_WINDOW" F2
  wait_for_closed 6 3 2
  local shot turn first partner cell sig matched=0
  shot=$(mktemp --suffix=.png)
  declare -A seen=()
  signature() { echo "$(pixel "$shot" $(($1 * 32 + 16)) $(($2 * 32 + 16)))/$(pixel "$shot" $(($1 * 32 + 9)) $(($2 * 32 + 22)))"; }
  open_cell() { click_at $(($1 * 32 + 16)) $(($2 * 32 + 16)) 1; }
  is_closed() { shoot "$shot"; [ "$(pixel "$shot" $(($1 * 32 + 16)) $(($2 * 32 + 16)))" = "0,128,0" ]; }
  for turn in $(seq 1 12); do
    [ "$matched" -lt 2 ] || break
    first=""
    for cell in "0 0" "1 0" "2 0" "0 1" "1 1" "2 1"; do
      if is_closed $cell; then first=$cell; break; fi
    done
    open_cell $first; shoot "$shot"; sig=$(signature $first)
    partner=""
    for cell in "${!seen[@]}"; do
      [ "$cell" != "$first" ] && [ "${seen[$cell]}" = "$sig" ] && is_closed $cell && partner=$cell
    done
    seen[$first]=$sig
    if [ -z "$partner" ]; then
      for cell in "0 0" "1 0" "2 0" "0 1" "1 1" "2 1"; do
        if [ -z "${seen[$cell]:-}" ] && is_closed $cell; then partner=$cell; break; fi
      done
    fi
    open_cell $partner; shoot "$shot"; seen[$partner]=$(signature $partner)
    if [ "${seen[$partner]}" = "$sig" ]; then
      matched=$((matched + 1))
    else
      click_at 1 1 1  # turns the unequal pair back
    fi
  done
  [ "$matched" = 2 ] || fail "could not match two pairs"
  # The last pair: the one pair still closed.
  local last=()
  for cell in "0 0" "1 0" "2 0" "0 1" "1 1" "2 1"; do is_closed $cell && last+=("$cell"); done
  rm -f "$shot"
  [ "${#last[@]}" = 2 ] || fail "expected two closed panels, found ${#last[@]}"
  open_cell ${last[0]}
  open_cell ${last[1]}
  timeout 10 xdotool search --sync --onlyvisible --name '^完成$' >/dev/null || fail "no time message"
  [ "${1:-}" != until_the_time_message ] || return 0
  xdotool key Return
  timeout 10 xdotool search --sync --onlyvisible --name '^ベストタイム[0-9]+$' >/dev/null || fail "no name box"
  xdotool key ctrl+a
  xdotool type --delay 20 tester
  xdotool key Return
  timeout 10 xdotool search --sync --onlyvisible --name '^ハイスコア$' >/dev/null || fail "no best-time listing"
  xdotool key Return
  sleep 0.3
}
