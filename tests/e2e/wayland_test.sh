#!/usr/bin/env bash
# The built program on a Wayland desktop: a real compositor (weston, headless)
# with its X display (Xwayland), started here with a runtime directory of its own.
# usage: wayland_test.sh <directory of the built program> <case>
source "$(dirname "$0")/e2e_lib.sh"
command -v weston >/dev/null || { echo "SKIP: weston is not installed"; exit 77; }
make_game_dir "$1"
runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_log="$runtime/weston.log"
trap 'kill "${GAME_PID:-}" "${WESTON_PID:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$GAME_DIR" "$runtime"' EXIT

# The X window manager's scope of the log tells what the X clients ask of it.
socket="mirelo-test-$$"
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --use-pixman --xwayland --socket="$socket" \
  --log="$weston_log" --logger-scopes=log,xwm-wm-x11 >/dev/null 2>&1 &
WESTON_PID=$!
x_display=""
for _ in $(seq 1 100); do
  x_display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$weston_log" 2>/dev/null | head -n 1 || true)
  [ -n "$x_display" ] && break
  kill -0 "$WESTON_PID" 2>/dev/null || { echo "SKIP: weston cannot start here: $(tail -n 5 "$weston_log" 2>/dev/null)"; exit 77; }
  sleep 0.1
done
[ -n "$x_display" ] || fail "weston started no X display within 10 s: $(tail -n 5 "$weston_log")"

# A Wayland session as the desktop gives it to a program.
export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" DISPLAY="$x_display" XDG_SESSION_TYPE=wayland
unset QT_QPA_PLATFORM
wayland_line="native Wayland window"
GAME_STDERR="$GAME_DIR/stderr"

case "$2" in
wayland_session_runs_the_game_through_its_x_display)
  # On the X display: found there by its process, and the window manager is asked
  # to keep it on top once 常に手前に表示 is ticked (through the menu).
  start_game
  ! grep -q "$wayland_line" "$GAME_STDERR" || fail "the game says it runs natively on Wayland"
  # Asked for the middle of the screen, when made or moved (weston's window manager
  # then places it as it likes).
  read -r sw sh < <(xdotool getdisplaygeometry)
  x=$(((sw - 192) / 2)) y=$(((sh - 128) / 2))
  grep -Eq "CREATE_NOTIFY \(window $GAME_WINDOW, at \($x, $y\)|CONFIGURE_REQUEST \(window $GAME_WINDOW\) $x,$y @" \
    "$weston_log" || fail "not asked for the middle of $sw x $sh: $(grep -E "(CREATE_NOTIFY|CONFIGURE_REQUEST) \(window $GAME_WINDOW" "$weston_log")"
  # Weston offers no pointer or keyboard to XTEST: the clicks and keys are sent to
  # the window. The menu's Options > Always on top; the window is re-created.
  xdotool click --window "$GAME_WINDOW" 3
  sleep 0.3
  xdotool key --window "$GAME_WINDOW" Down Down Right Return 2>/dev/null || true
  window=""
  for _ in $(seq 1 50); do
    window=$(xdotool search --onlyvisible --pid "$GAME_PID" | grep -vx "$GAME_WINDOW" | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "ticking 常に手前に表示 made no new window"
  # Weston's own window manager keeps no such state (it clears the property when
  # it maps a window); its log shows what the game asked of it: the state added,
  # by a message or in the property before the map.
  sleep 0.3
  above=$(xlsatoms -name _NET_WM_STATE_ABOVE | cut -f1)
  grep -Eq "CLIENT_MESSAGE \(_NET_WM_STATE 1 ([0-9]+ )*$above .*win $window\)|PROPERTY_NOTIFY: window $window, _NET_WM_STATE: .*_NET_WM_STATE_ABOVE" \
    "$weston_log" || fail "the window was not set to stay above: $(grep "_NET_WM_STATE.*$window" "$weston_log")"
  # A second start brings it forward and ends.
  timeout 10 "$GAME_PROGRAM" 2>/dev/null || fail "the second start did not end by itself"
  [ "$(xdotool search --onlyvisible --pid "$GAME_PID" | wc -l)" = 1 ] || fail "not one window after a second start"
  stop_game
  [ "$(stat -c %s "$SCORE_FILE")" = 117 ] || fail "no best-time file after closing"
  ;;
native_wayland_window_works_and_says_what_it_cannot)
  # Chosen by the player, and with no X display at all.
  for environment in "QT_QPA_PLATFORM=wayland" "--unset=DISPLAY"; do
    rm -f "$SCORE_FILE"
    GAME_RUNNER=(env "$environment")
    "${GAME_RUNNER[@]}" "$GAME_PROGRAM" 2>"$GAME_STDERR" &
    GAME_PID=$!
    # No X window to wait for: the game is up once a second start finds it.
    for _ in $(seq 1 100); do
      [ -z "$(xdotool search --pid "$GAME_PID" 2>/dev/null)" ] || fail "$environment: an X window"
      kill -0 "$GAME_PID" 2>/dev/null || fail "$environment: the game ended: $(cat "$GAME_STDERR")"
      grep -q "$wayland_line" "$GAME_STDERR" && break
      sleep 0.1
    done
    sleep 0.5
    timeout 10 "${GAME_RUNNER[@]}" "$GAME_PROGRAM" 2>/dev/null || fail "$environment: the second start did not end by itself"
    kill -0 "$GAME_PID" 2>/dev/null || fail "$environment: the game ended at a second start"
    stop_game
    [ "$(grep -c . "$GAME_STDERR")" = 1 ] && grep -q "^mirelo: .*$wayland_line" "$GAME_STDERR" ||
      fail "$environment: not the one line on standard error: $(cat "$GAME_STDERR")"
    [ "$(stat -c %s "$SCORE_FILE")" = 117 ] || fail "$environment: no best-time file after closing"
  done
  ;;
*) fail "no case $2" ;;
esac
