#!/usr/bin/env bash
# End to end with a real browser: the game, under the test's X display, reports its
# best time of level 1; a stand-in xdg-open first on PATH catches the URL it hands
# over; headless Chromium opens exactly that URL on the service running locally with
# a certificate made here, and a player registers a name. With --through-nginx, the
# same through a real nginx run from the example site file.
# usage: browser_test.sh <directory of the built game> <mirelo-ranking> <mirelo_write_best_times>
#                        [--through-nginx <site file>]
source "$(dirname "$0")/../e2e/e2e_lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "SKIP: no X display"; exit 77; }
for tool in chromium chromedriver; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool (scripts/install-deps.sh installs it)"; exit 77; }
done
game_bin=$1 ranking=$2 write_best_times=$3
shift 3
if [ "${1:-}" = --through-nginx ]; then
  [ -x /usr/sbin/nginx ] || { echo "SKIP: no nginx (scripts/install-deps.sh installs it)"; exit 77; }
fi

make_game_dir "$game_bin"
trap 'kill "${GAME_PID:-}" 2>/dev/null || true; rm -rf "$GAME_DIR"' EXIT
"$write_best_times" "$SCORE_FILE" 83123 86400000 86400000 86400000 86400000

# The stand-in browser hand-off: it only writes down the URL.
mkdir "$GAME_DIR/stub"
url_file="$GAME_DIR/url.txt"
cat >"$GAME_DIR/stub/xdg-open" <<STUB
#!/bin/sh
printf '%s\n' "\$1" >>"$url_file"
STUB
chmod +x "$GAME_DIR/stub/xdg-open"

PATH="$GAME_DIR/stub:$PATH" BROWSER='' DEFAULT_BROWSER='' start_game
click_at 40 40 3
# Game > タイム報告 > 超初級, then OK on the confirmation.
xdotool key Down Right Down Down Down Right Return
sleep 0.5
xdotool key Return
for _ in $(seq 1 100); do
  [ -s "$url_file" ] && break
  sleep 0.1
done
[ -s "$url_file" ] || fail "the game handed no URL to xdg-open"
stop_game
[ "$(wc -l <"$url_file")" = 1 ] || fail "more than one URL: $(cat "$url_file")"
url=$(cat "$url_file")
echo "the game handed over: $url"

/usr/bin/python3 "$(dirname "$0")/browser_test.py" "$url" "$ranking" "$GAME_DIR" "$@"
