# The one-instance guard against another local user, sourced by e2e_test.sh after
# e2e_lib.sh. An attacker (a second ordinary user) pre-makes a place the guard could
# use; then the player starts the game twice on one best-time file. Exactly one
# start must run, or the first must say in a Japanese box why none may; never two.

# Users nobody else on the machine uses, so the /tmp folder attacked is no one
# else's.
PLAYER=64500
ATTACKER=64501
GUARD_TEXT="ほかのユーザーのファイルかフォルダーがあるため、このゲームが一つしか動いていないことを確かめられません。"

as_attacker() { setpriv --reuid=$ATTACKER --regid=$ATTACKER --clear-groups "$@"; }

# Listens on the local socket $1 and holds an flock on $2, as the attacker, until
# killed: a holder that is not the player's.
attacker_listens() {
  # setpriv runs python3 in its own place: $! is the listener itself.
  setpriv --reuid=$ATTACKER --regid=$ATTACKER --clear-groups /usr/bin/python3 -c '
import fcntl, os, socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1]); os.chmod(sys.argv[1], 0o777); s.listen(16)
lock = open(sys.argv[2], "a"); fcntl.flock(lock, fcntl.LOCK_EX)
while True:
    c, _ = s.accept(); c.close()
' "$1" "$2" &
  ATTACKER_PID=$!
  for _ in $(seq 1 50); do [ -S "$1" ] && return 0; sleep 0.1; done
  fail "the attacker's socket $1 did not appear"
}

file_digest() { if [ -e "$1" ]; then md5sum <"$1"; else echo none; fi; }

# The place of the player's private folder under /tmp and the names in it.
player_tmp="/tmp/mirelo-$PLAYER"

# Prepares a layout of the player's game and an attack, then starts twice.
# layout: own (the game's folder is the player's), shared (a folder of root's with
# the player's best-time file in it, no runtime folder) or shared_runtime (the same
# with the player's XDG_RUNTIME_DIR); expected: one or box.
guard_attack_round() {
  local layout=$1 attack=$2 expected=$3
  local round="$GAME_DIR/$layout-$attack"
  local game="$round/game" home="$round/home" runtime="$round/runtime" spare="$round/attacker"
  rm -rf "$player_tmp"
  mkdir -p "$game"
  chmod 755 "$round" "$game"
  cp "$GAME_DIR/mirelo" "$GAME_DIR/Mirelo.bmp" "$game/"
  install -d -o $PLAYER -g $PLAYER -m 700 "$home" "$runtime"
  install -d -o $ATTACKER -g $ATTACKER -m 777 "$spare"
  local score="$game/Mirelo.dat"
  case "$layout" in
  own) chown $PLAYER:$PLAYER "$game" ;;
  shared*) install -o $PLAYER -g $PLAYER -m 644 /dev/null "$score" ;;
  esac
  local hash
  hash=$(printf %s "$score" | sha256sum | cut -c1-32)

  ATTACKER_PID=
  case "$attack" in
  tmp_own_folder) as_attacker mkdir -m 777 "$player_tmp" ;;
  tmp_symlink) as_attacker ln -s "$spare" "$player_tmp" ;;
  tmp_players_folder_0777)
    install -d -o $PLAYER -g $PLAYER -m 777 "$player_tmp"
    as_attacker touch "$player_tmp/$hash.lock"
    ;;
  tmp_socket_bound_first)
    as_attacker mkdir -m 755 "$player_tmp"
    attacker_listens "$player_tmp/$hash.sock" "$player_tmp/$hash.lock"
    ;;
  data_folder_0777)
    chmod 777 "$game"
    as_attacker ln -s "$spare/lock" "$game/.Mirelo.dat.lock"
    attacker_listens "$game/.Mirelo.dat.sock" "$game/.Mirelo.dat.lock"
    ;;
  *) fail "unknown attack $attack" ;;
  esac

  local player=(setpriv --reuid=$PLAYER --regid=$PLAYER --clear-groups env -u XDG_RUNTIME_DIR
    HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config")
  [ "$layout" != shared_runtime ] || player+=(XDG_RUNTIME_DIR="$runtime")
  local before
  before=$(file_digest "$score")

  local GAME_RUNNER=("${player[@]}") GAME_PROGRAM="$game/mirelo" GAME_STDERR="$round/first.err"
  start_game
  "${player[@]}" "$game/mirelo" 2>"$round/second.err" &
  local second=$! status=0

  if [ "$expected" = one ]; then
    timeout 10 tail --pid="$second" -f /dev/null || fail "$layout/$attack: the second start did not end by itself"
    wait "$second" || status=$?
    [ "$status" = 0 ] || fail "$layout/$attack: the second start ended with status $status"
    [ "$(pgrep -u $PLAYER -x mirelo | wc -l)" = 1 ] || fail "$layout/$attack: more than one instance runs"
    wait_for_size 192x128
    stop_game
    [ "$(head -c 4 "$score")" = Mrlo ] || fail "$layout/$attack: no best-time file after the close"
  else
    grep -q "$GUARD_TEXT" "$round/first.err" || fail "$layout/$attack: no explanation: $(cat "$round/first.err")"
    for _ in $(seq 1 100); do grep -q "$GUARD_TEXT" "$round/second.err" && break; sleep 0.1; done
    grep -q "$GUARD_TEXT" "$round/second.err" || fail "$layout/$attack: the second start did not stop at the box"
    # A termination request ends a start at its box.
    kill -TERM "$second"
    timeout 10 tail --pid="$second" -f /dev/null || fail "$layout/$attack: the box held out against SIGTERM"
    # The box is the only window, and OK ends the start without touching the file.
    [ "$(window_geometry | cut -d+ -f1)" != 192x128 ] || fail "$layout/$attack: the game ran"
    xdotool windowactivate --sync "$GAME_WINDOW" key Return
    timeout 10 tail --pid="$GAME_PID" -f /dev/null || fail "$layout/$attack: OK did not end the start"
    [ "$(file_digest "$score")" = "$before" ] || fail "$layout/$attack: the best-time file changed"
  fi
  [ -z "$ATTACKER_PID" ] || kill "$ATTACKER_PID"
  ATTACKER_PID=
  pkill_player_games
  rm -rf "$player_tmp"
  echo "ok: $layout/$attack: $expected"
}

# Ends what is left of the player's starts (the second one killed by timeout
# leaves nothing; a failed round may).
pkill_player_games() {
  local pid
  for pid in $(pgrep -u $PLAYER -x mirelo); do kill -KILL "$pid"; done
}

guard_attack_rounds() {
  trap 'pkill_player_games; [ -z "${ATTACKER_PID:-}" ] || kill "$ATTACKER_PID" 2>/dev/null || true; rm -rf "$player_tmp" "$GAME_DIR"' EXIT
  chmod 755 "$GAME_DIR"
  local row
  while read -r row; do
    # shellcheck disable=SC2086
    guard_attack_round $row
  done <<'ROUNDS'
shared tmp_own_folder box
shared tmp_symlink box
shared tmp_players_folder_0777 box
shared tmp_socket_bound_first box
own tmp_own_folder one
own tmp_socket_bound_first one
shared_runtime tmp_symlink one
shared_runtime tmp_socket_bound_first one
own data_folder_0777 one
ROUNDS
}
