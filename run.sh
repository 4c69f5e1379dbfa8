#!/usr/bin/env bash
# Builds and starts the game. On a machine with no display it starts the game on a
# virtual X display, saves a screenshot of it, closes it and prints the path.
set -euo pipefail
cd "$(dirname "$0")"

# What building and playing the game needs; on a Wayland desktop with no X display
# Qt's Wayland platform, and a virtual display when there is no display at all: no
# test framework, no browser.
if [ -n "${DISPLAY:-}" ]; then
  scripts/install-deps.sh game
elif [ -n "${WAYLAND_DISPLAY:-}" ]; then
  scripts/install-deps.sh game wayland
else
  scripts/install-deps.sh game display
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target mirelo mirelo_assets

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/mirelo
fi

source scripts/xvfb.sh
start_virtual_display
build/bin/mirelo &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
sleep 0.5
mkdir -p shots
shot="$PWD/shots/mirelo.png"
import -window root -crop "$(xdotool getwindowgeometry --shell "$window" |
  awk -F= '/WIDTH/{w=$2}/HEIGHT/{h=$2}/^X/{x=$2}/^Y/{y=$2}END{print w"x"h"+"x"+"y}')" +repage "$shot"
# A polite close: the game saves its best times as it ends.
kill -TERM "$pid"
wait "$pid" 2>/dev/null || true
echo "No display here: the game ran on a virtual display. Screenshot: $shot"
