#!/usr/bin/env bash
# End-to-end: the built program in a real X window.
# usage: e2e_test.sh <directory of the built program> <case>
source "$(dirname "$0")/e2e_lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "SKIP: no X display"; exit 77; }
make_game_dir "$1"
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
  [ ! -e "$GAME_DIR/Mirelo.dat" ] || fail "the best-time file was written before exit"
  timeout 10 "$GAME_DIR/mirelo" 2>/dev/null || fail "the second instance did not end by itself"
  [ "$(xdotool search --onlyvisible --pid "$GAME_PID" | wc -l)" = 1 ] || fail "more than one window"
  [ ! -e "$GAME_DIR/Mirelo.dat" ] || fail "the second instance wrote the best-time file"
  stop_game
  [ "$(head -c 4 "$GAME_DIR/Mirelo.dat")" = "Mrlo" ] || fail "no best-time file after closing"
  [ "$(stat -c %s "$GAME_DIR/Mirelo.dat")" = 117 ] || fail "unexpected size of the default best-time file"
  ;;
whole_game_on_level_1_records_a_best_time)
  start_game
  click_at 50 50 3
  xdotool key Down Right Down Right Return  # Game > Level > the first level
  wait_for_size 96x64
  xdotool key --window "$GAME_WINDOW" F2
  wait_for_closed 6 3 2
  # Play like a player with a perfect memory: what a panel showed is remembered.
  declare -A seen=()
  matched=0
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
  last=()
  for cell in "0 0" "1 0" "2 0" "0 1" "1 1" "2 1"; do is_closed $cell && last+=("$cell"); done
  [ "${#last[@]}" = 2 ] || fail "expected two closed panels, found ${#last[@]}"
  open_cell ${last[0]}
  open_cell ${last[1]}
  timeout 10 xdotool search --sync --onlyvisible --name '^完成$' >/dev/null || fail "no time message"
  xdotool key Return
  timeout 10 xdotool search --sync --onlyvisible --name '^ベストタイム[0-9]+$' >/dev/null || fail "no name box"
  xdotool key ctrl+a
  xdotool type --delay 20 tester
  xdotool key Return
  timeout 10 xdotool search --sync --onlyvisible --name '^ハイスコア$' >/dev/null || fail "no best-time listing"
  xdotool key Return
  sleep 0.3
  stop_game
  # Four default names (8 bytes each) and "tester" (12 bytes) after the 77 fixed bytes.
  [ "$(stat -c %s "$GAME_DIR/Mirelo.dat")" = 121 ] || fail "the new best time was not saved with its name"
  ;;
*)
  fail "unknown case $2"
  ;;
esac
echo "PASS: $2"
