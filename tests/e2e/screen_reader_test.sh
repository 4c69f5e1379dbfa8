#!/usr/bin/env bash
# End-to-end: a whole level 1 game played by keyboard alone and read through the
# accessibility bus (AT-SPI) as a screen reader reads it; then the best time as the
# next start lists it, and the board read in English under an English locale.
# usage: screen_reader_test.sh <directory of the built program>
source "$(dirname "$0")/e2e_lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "SKIP: no X display"; exit 77; }
launcher=/usr/libexec/at-spi-bus-launcher
if [ ! -x "$launcher" ] || ! command -v dbus-run-session >/dev/null || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "SKIP: no accessibility bus (at-spi2-core, dbus, python3-pyatspi)"
  exit 77
fi
# A session bus of its own, with the accessibility bus on it.
if [ -z "${MIRELO_A11Y_SESSION:-}" ]; then
  exec env MIRELO_A11Y_SESSION=1 dbus-run-session -- "$0" "$@"
fi
"$launcher" --launch-immediately &
bus_pid=$!
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
make_game_dir "$1"
trap 'kill "${GAME_PID:-}" "$bus_pid" 2>/dev/null || true; rm -rf "$GAME_DIR"' EXIT
player=$(dirname "$0")/screen_reader_game.py

start_game
xdotool windowactivate --sync "$GAME_WINDOW"
read_out=$(/usr/bin/python3 "$player" play keyboard) || fail "the game could not be played by ear and keyboard"
echo "$read_out"
time_shown=$(tail -n 1 <<<"$read_out")
stop_game

start_game
xdotool windowactivate --sync "$GAME_WINDOW"
/usr/bin/python3 "$player" listing keyboard "$time_shown" || fail "the best time was not kept"
stop_game
echo "best time kept: keyboard, $time_shown"

# Under an English locale (made by the translation tests' set-up) the board reads
# in English.
if locale -a | grep -qx en_US.utf8; then
  GAME_RUNNER=(env LC_ALL=en_US.UTF-8)
  start_game
  /usr/bin/python3 "$player" english || fail "the board does not read in English"
  stop_game
else
  echo "no en_US.UTF-8 locale: the board in English is not read"
fi
