#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, and only
# those that are missing, so a second run returns at once.
set -euo pipefail

packages=(
  cmake g++ make
  qt6-base-dev                 # Widgets, Test, offscreen and xcb platforms, BMP and ICO formats
  libgtest-dev libbenchmark-dev
  libxcb1-dev                  # the start-up benchmark's timer waits on the X server
  libcanberra-dev              # the desktop's event sounds (the beep)
  libpng-dev                   # the larger picture strips (PNG), decoded directly
  clang libclang-rt-14-dev     # the fuzz target of the best-time loader
  clang-format                 # the one style of the tree, checked as a test
  xvfb xauth xdotool openbox   # a real X display with a window manager for end-to-end tests
  imagemagick                  # screenshots
  fonts-ipafont-gothic         # Japanese text
  pkgconf libcpp-httplib-dev libsqlite3-dev libssl-dev  # pkg-config (the beep, the service); the ranking service: HTTP(S), its store, tokens
  libmicrohttpd-dev libgnutls28-dev # the ranking service: HTTP and HTTPS (cpp-httplib above: its tests' client)
  libicu-dev                   # the service's Unicode rules of names
  openssl chromium chromium-driver python3-selenium      # its browser test: a certificate, headless Chromium
  nginx-light wrk              # the service behind a real nginx (its site file's test), its capacity benchmark
  desktop-file-utils appstream # validators of the desktop entry and the AppStream metadata
  dpkg-dev                     # dpkg-shlibdeps: the Debian package's library dependencies
  x11-utils                    # xprop: the window's class
  weston xwayland qt6-wayland  # a real Wayland compositor with its X display for the Wayland tests
  python3 procps               # the guard's end-to-end tests: another user's socket, signal bursts; pgrep
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
