#!/usr/bin/env bash
# End-to-end: the built program in a real X window.
# usage: e2e_test.sh <directory of the built program> <case>
#        e2e_test.sh <root of an unpacked package> installed_<case>
source "$(dirname "$0")/e2e_lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "SKIP: no X display"; exit 77; }
case "$2" in
installed_*) use_installed_game "$1" ;;
*) make_game_dir "$1" ;;
esac
trap 'kill "${GAME_PID:-}" 2>/dev/null || true; rm -rf "$GAME_DIR"' EXIT
shot="$GAME_DIR/shot.png"

case "$2" in
start_shows_the_level_3_preview_centred)
  start_game
  geometry=$(window_geometry)
  screen=$(xdotool getdisplaygeometry)
  read -r sw sh <<<"$screen"
  [ "$geometry" = "192x128+$(((sw - 192) / 2))+$(((sh - 128) / 2))" ] || fail "window at $geometry on $screen"
  shoot "$shot"
  [ "$(closed_panels "$shot" 6 4)" = 0 ] || fail "the preview shows closed panels"
  [ "$(pixel "$shot" 16 16)" != "$(pixel "$shot" 16 48)" ] || [ "$(pixel "$shot" 16 16)" != "$(pixel "$shot" 48 16)" ] ||
    fail "the preview shows no pictures"
  stop_game
  ;;
f2_deals_face_down_and_clicks_open_panels)
  start_game
  xdotool key --window "$GAME_WINDOW" F2
  wait_for_closed 24 6 4
  click_at 16 16 1
  wait_for_closed 23 6 4
  stop_game
  ;;
menu_chooses_the_largest_level)
  start_game
  click_at 100 60 3
  # Game > Level > the fifth level.
  xdotool key Down Right Down Right Down Down Down Down Return
  wait_for_size 576x448
  sleep 0.2
  shoot "$shot"
  [ "$(closed_panels "$shot" 18 14)" = 0 ] || fail "the level 5 preview is not whole"
  [ "$(pixel "$shot" 575 447)" != "0,0,0" ] || fail "a blank strip at the bottom right"
  stop_game
  ;;
second_instance_ends_at_once_and_close_saves)
  start_game
  [ ! -e "$SCORE_FILE" ] || fail "the best-time file was written before exit"
  timeout 10 "$GAME_PROGRAM" 2>/dev/null || fail "the second instance did not end by itself"
  [ "$(xdotool search --onlyvisible --pid "$GAME_PID" | wc -l)" = 1 ] || fail "more than one window"
  [ ! -e "$SCORE_FILE" ] || fail "the second instance wrote the best-time file"
  stop_game
  [ "$(head -c 4 "$SCORE_FILE")" = "Mrlo" ] || fail "no best-time file after closing"
  [ "$(stat -c %s "$SCORE_FILE")" = 117 ] || fail "unexpected size of the default best-time file"
  ;;
one_instance_per_best_time_file_whatever_the_environment)
  start_game
  # Other private runtime directories, or none: the lock is the best-time file's.
  other_runtime=$(mktemp -d)
  chmod 700 "$other_runtime"
  timeout 10 env -u XDG_RUNTIME_DIR -u TMPDIR "$GAME_PROGRAM" 2>/dev/null ||
    fail "a second copy ran without XDG_RUNTIME_DIR"
  timeout 10 env XDG_RUNTIME_DIR="$other_runtime" TMPDIR="$other_runtime" "$GAME_PROGRAM" 2>/dev/null ||
    fail "a second copy ran with another XDG_RUNTIME_DIR"
  # Through a symbolic link to its folder the file is the same.
  ln -s "$GAME_DIR" "$other_runtime/link"
  timeout 10 "$other_runtime/link/mirelo" 2>/dev/null || fail "a second copy ran through a link"
  rm -rf "$other_runtime"
  [ "$(xdotool search --onlyvisible --pid "$GAME_PID" | wc -l)" = 1 ] || fail "more than one window"
  # A game in another folder has a best-time file of its own and runs beside it.
  second_dir=$(mktemp -d)
  cp "$GAME_DIR/mirelo" "$GAME_DIR/Mirelo.bmp" "$second_dir/"
  "$second_dir/mirelo" 2>/dev/null &
  second_pid=$!
  timeout 20 xdotool search --sync --onlyvisible --pid "$second_pid" >/dev/null || fail "the other folder's game did not start"
  kill -TERM "$second_pid"
  wait "$second_pid" || true
  rm -rf "$second_dir"
  stop_game
  ;;
second_start_brings_the_running_game_forward)
  start_game
  xdotool windowminimize --sync "$GAME_WINDOW"
  [ -z "$(xdotool search --onlyvisible --pid "$GAME_PID")" ] || fail "the window did not go away"
  timeout 10 "$GAME_PROGRAM" 2>/dev/null || fail "the second instance did not end by itself"
  for _ in $(seq 1 50); do
    [ -n "$(xdotool search --onlyvisible --pid "$GAME_PID")" ] && [ "$(xdotool getactivewindow)" = "$GAME_WINDOW" ] && break
    sleep 0.1
  done
  [ -n "$(xdotool search --onlyvisible --pid "$GAME_PID")" ] || fail "the running game was not shown again"
  [ "$(xdotool getactivewindow)" = "$GAME_WINDOW" ] || fail "the running game was not activated"
  stop_game
  ;;
a_signal_at_the_time_message_keeps_the_best_time)
  # The file of a run with no best time, to compare with.
  start_game
  stop_game
  cp "$SCORE_FILE" "$GAME_DIR/default.dat"
  start_game
  play_level_1_game until_the_time_message
  ! cmp -s "$SCORE_FILE" "$GAME_DIR/default.dat" || fail "the new best time is not in the file while its time is shown"
  kill -TERM "$GAME_PID"
  timeout 10 tail --pid="$GAME_PID" -f /dev/null || fail "the game did not end at SIGTERM"
  ! cmp -s "$SCORE_FILE" "$GAME_DIR/default.dat" || fail "the new best time was lost at SIGTERM"
  [ "$(stat -c %s "$SCORE_FILE")" = 117 ] || fail "unexpected size of the best-time file"
  ;;
failed_save_when_ended_from_outside_goes_to_standard_error)
  # A directory in the way of the best-time file: the save at the signal fails.
  mkdir "$SCORE_FILE"
  GAME_STDERR="$GAME_DIR/stderr" start_game
  stop_game
  grep -q "ベストタイムを保存できませんでした。.*通常のファイルではありません。" "$GAME_DIR/stderr" ||
    fail "no reason on standard error: $(cat "$GAME_DIR/stderr")"
  # Past a file-size limit the save fails with a reason; the limit's signal ends nothing.
  rmdir "$SCORE_FILE"
  # (Standard error through a pipe: the limit binds a file there too.)
  (ulimit -f 0 && exec "$GAME_PROGRAM") 2> >(cat >"$GAME_DIR/stderr") &
  GAME_PID=$!
  GAME_WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --pid "$GAME_PID" | head -n 1)
  [ -n "$GAME_WINDOW" ] || fail "no window appeared under a file-size limit"
  kill -HUP "$GAME_PID"
  timeout 10 tail --pid="$GAME_PID" -f /dev/null || fail "the game waited after a failed save at SIGHUP"
  status=0
  wait "$GAME_PID" || status=$?
  [ "$status" = 0 ] || fail "the game ended with status $status under a file-size limit"
  sleep 0.2
  grep -q "ファイルが大きすぎます。" "$GAME_DIR/stderr" || fail "no reason on standard error: $(cat "$GAME_DIR/stderr")"
  [ ! -e "$SCORE_FILE" ] || fail "a best-time file was written"
  ;;
a_burst_of_signals_ends_the_game_once_with_its_save)
  # A best time in the file, and the file a plain close saves of it.
  start_game
  play_level_1_game
  stop_game
  cp "$SCORE_FILE" "$GAME_DIR/expected.dat"
  start_game
  # 100,000 termination requests of the three kinds, as fast as they can be sent,
  # until the game has ended.
  /usr/bin/python3 -c '
import os, signal, sys
kinds = (signal.SIGTERM, signal.SIGHUP, signal.SIGINT)
for i in range(100000):
    try:
        os.kill(int(sys.argv[1]), kinds[i % 3])
    except ProcessLookupError:
        break
' "$GAME_PID"
  if ! timeout 10 tail --pid="$GAME_PID" -f /dev/null; then
    kill -KILL "$GAME_PID" # a game stuck in its signal handler takes no other signal
    fail "the game did not end within 10 s of the burst"
  fi
  status=0
  wait "$GAME_PID" || status=$?
  [ "$status" = 0 ] || fail "the game ended with status $status"
  cmp -s "$SCORE_FILE" "$GAME_DIR/expected.dat" || fail "the file is not the one a single close saves"
  leftovers=$(find "$GAME_DIR" -name '.Mirelo.dat.tmp-*')
  [ -z "$leftovers" ] || fail "temporary files left: $leftovers"
  ;;
another_user_cannot_switch_the_guard_off)
  [ "$(id -u)" = 0 ] || { echo "SKIP: needs root to run as two other users"; exit 77; }
  source "$(dirname "$0")/e2e_guard_attack.sh"
  guard_attack_rounds
  ;;
whole_game_on_level_1_records_a_best_time)
  GAME_STDERR="$GAME_DIR/stderr" start_game
  play_level_1_game
  stop_game
  # Its beeps included (on this machine perhaps without a sound card or server).
  [ ! -s "$GAME_DIR/stderr" ] || fail "written on standard error: $(cat "$GAME_DIR/stderr")"
  # Four default names (8 bytes each) and "tester" (12 bytes) after the 77 fixed bytes.
  [ "$(stat -c %s "$SCORE_FILE")" = 121 ] || fail "the new best time was not saved with its name"
  ;;
language_follows_the_desktop | installed_language_follows_the_desktop)
  # The rules box by F1: Japanese under C.UTF-8, English under an English locale
  # (made by the translation tests' set-up).
  locale -a | grep -qx en_US.utf8 || { echo "SKIP: no en_US.UTF-8 locale"; exit 77; }
  for pair in "C.UTF-8 ルール説明" "en_US.UTF-8 Rules"; do
    read -r locale title <<<"$pair"
    GAME_RUNNER=(env LC_ALL="$locale")
    start_game
    xdotool key --window "$GAME_WINDOW" F1
    timeout 10 xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null || fail "no box '$title' under $locale"
    xdotool key Return
    stop_game
  done
  ;;
installed_game_keeps_best_times_per_player)
  stamp="$GAME_DIR/stamp"
  touch "$stamp"
  sleep 1.1  # a whole second: mtimes of some file systems are that coarse
  start_game
  # The class of the window is the one the desktop entry names.
  wm_class=$(xprop -id "$GAME_WINDOW" WM_CLASS | sed -n 's/.*= "\(.*\)", "\(.*\)"$/\2/p')
  entry_class=$(sed -n 's/^StartupWMClass=//p' "$1"/usr/share/applications/*.desktop)
  [ -n "$wm_class" ] && [ "$wm_class" = "$entry_class" ] || fail "WM_CLASS '$wm_class', StartupWMClass '$entry_class'"
  # The installed strip is drawn: the preview shows pictures.
  shoot "$shot"
  [ "$(closed_panels "$shot" 6 4)" = 0 ] && [ "$(pixel "$shot" 16 16)" != "0,0,0" ] || fail "no pictures on the board"
  play_level_1_game
  # Saved as soon as the name was given, before any exit.
  [ "$(stat -c %s "$SCORE_FILE")" = 121 ] || fail "the best time was not saved with its name at once"
  stop_game
  [ "$(stat -c %s "$SCORE_FILE")" = 121 ] || fail "the new best time was not saved in $SCORE_FILE"
  # Started again, it reads the player's file back (defaults would save 117 bytes).
  start_game
  stop_game
  [ "$(stat -c %s "$SCORE_FILE")" = 121 ] || fail "the second run lost the best time"
  written=$(find "$1" -newer "$stamp")
  [ -z "$written" ] || fail "written under the installation: $written"
  [ "$(cd "$GAME_DIR" && find . -newer "$stamp" ! -type d | LC_ALL=C sort | tr '\n' ' ')" = "./data/Mirelo/.Mirelo.dat.lock ./data/Mirelo/Mirelo.dat ./shot.png " ] ||
    fail "files written: $(cd "$GAME_DIR" && find . -newer "$stamp" ! -type d)"
  ;;
installed_game_as_an_ordinary_user)
  # Root ignores permission bits: the game runs as nobody, its installation owned by root.
  [ "$(id -u)" = 0 ] || { echo "SKIP: needs root to run the game as another user"; exit 77; }
  [ "$(stat -c %u "$GAME_PROGRAM")" = 0 ] || fail "the installation is not owned by root"
  chmod 755 "$GAME_DIR"
  home="$GAME_DIR/home" runtime="$GAME_DIR/runtime"
  install -d -o 65534 -g 65534 -m 755 "$home"
  install -d -o 65534 -g 65534 -m 700 "$runtime"
  GAME_RUNNER=(setpriv --reuid=65534 --regid=65534 --clear-groups
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$runtime")
  SCORE_FILE="$home/.local/share/Mirelo/Mirelo.dat"
  start_game
  play_level_1_game
  stop_game
  [ "$(stat -c '%u %s' "$SCORE_FILE")" = "65534 121" ] || fail "no best time of nobody's in $SCORE_FILE"
  [ "$(stat -c '%u %a' "$(dirname "$SCORE_FILE")")" = "65534 700" ] || fail "the data directory is not nobody's own"
  start_game
  stop_game
  [ "$(stat -c %s "$SCORE_FILE")" = 121 ] || fail "the second run lost the best time"
  ;;
*)
  fail "unknown case $2"
  ;;
esac
echo "PASS: $2"
