#!/usr/bin/env bash
# Installs the Debian packages of the named sets, and only those that are
# missing, so that a second run returns at once.
# usage: scripts/install-deps.sh [SET...]    SET: game (the default), wayland,
#        display, service, test, all
#   game     building, packaging and playing the game (run.sh)
#   wayland  playing it on a Wayland desktop that has no X display
#   display  a virtual X display and screenshots, for a machine without a display
#   service  building the ranking service mirelo-ranking
#   test     what only the tests, the benchmarks and the fuzzer need
#   all      every set (test.sh)
set -euo pipefail

game=(
  cmake g++ make
  qt6-base-dev                 # Widgets, offscreen and xcb platforms, BMP and ICO formats
  pkgconf libcanberra-dev      # the desktop's event sounds (the beep), found with pkg-config
  libpng-dev                   # the larger picture strips (PNG), written by the build tool and decoded directly
  libxxhash-dev                # the checksum of the cached picture strips (header only)
  fonts-ipafont-gothic         # Japanese text
  qt6-translations-l10n        # Qt's own texts in the window (edit menus, standard buttons) in Japanese
  scdoc                        # the manual pages
  gettext                      # the message catalogues: msgfmt, xgettext, msgmerge
  dpkg-dev                     # dpkg-buildflags (hardening), dpkg-shlibdeps (the package's dependencies)
)
wayland=(qt6-wayland)
display=(
  xvfb xauth xdotool openbox   # a real X display with a window manager, for end-to-end tests too
  imagemagick                  # screenshots
)
service=(
  pkgconf libmicrohttpd-dev libgnutls28-dev  # the ranking service: HTTP and HTTPS
  libsqlite3-dev libssl-dev libicu-dev       # its store, its tokens, the Unicode rules of names
)
test=(
  libgtest-dev libbenchmark-dev
  libcpp-httplib-dev           # the HTTP client of the service's tests and load benchmark
  libxcb1-dev                  # the start-up benchmark's timer waits on the X server
  clang libclang-rt-14-dev     # the fuzz targets (best-time loader, ranking requests)
  clang-format                 # the one style of the tree, checked as a test
  openssl chromium chromium-driver python3-selenium      # the service's browser test: a certificate, headless Chromium
  desktop-file-utils appstream # validators of the desktop entry and the AppStream metadata
  x11-utils                    # xprop: the window's class
  lintian                      # the Debian packages checked as Debian checks them
  devscripts                   # hardening-check of the installed programs
  man-db                       # man: the manual pages rendered without warnings
  systemd                      # systemd-analyze: the service's unit checked
  weston xwayland qt6-wayland  # the game under a real Wayland compositor, through Xwayland and natively
  nginx-light wrk              # the service behind the example nginx site, and under load
  nftables iproute2            # the example firewall, tried in a network namespace of its own
  python3 procps               # the guard's end-to-end tests: another user's socket, signal bursts; pgrep
  python3-yaml                 # the operator guide's alert rules, read by its test
  dbus at-spi2-core python3-pyatspi  # the game read as a screen reader reads it: a session bus, AT-SPI
  locales                      # the translation tests run the game under English and Japanese locales
)

packages=()
for set in "${@:-game}"; do
  case $set in
  game | wayland | display | service | test) declare -n chosen=$set; packages+=("${chosen[@]}"); unset -n chosen ;;
  all) packages+=("${game[@]}" "${display[@]}" "${service[@]}" "${test[@]}") ;;
  *) echo "usage: $0 [game|wayland|display|service|test|all]..." >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
