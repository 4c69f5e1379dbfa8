#!/usr/bin/env bash
# The installed files and the Debian package.
# usage: packaging_test.sh <case>; the build passes MIRELO_APP_ID, MIRELO_WM_CLASS,
# MIRELO_VERSION, MIRELO_HOMEPAGE, MIRELO_MAINTAINER, MIRELO_BUILD_DIR, MIRELO_PACKAGE_TEST_DIR and
# MIRELO_BUILD_SERVER (ON when the service's package is built too) in the environment.
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
id=$MIRELO_APP_ID
version=$MIRELO_VERSION
build=$MIRELO_BUILD_DIR
dir=$MIRELO_PACKAGE_TEST_DIR
# The packages cpack makes, each unpacked into a root of its own.
packages=(mirelo)
[ "${MIRELO_BUILD_SERVER:-OFF}" != ON ] || packages+=(mirelo-ranking)
root_of() { [ "$1" = mirelo ] && echo "$dir/root" || echo "$dir/$1-root"; }
deb_of() { echo "$dir/${1}_${version}_$(dpkg --print-architecture).deb"; }
ranking_root=$(root_of mirelo-ranking)
unit=$ranking_root/usr/lib/systemd/system/mirelo-ranking.service
# The sizes of the theme icons an installation holds.
icon_sizes=(16 32 48 64 128 256)

# Every file an installation holds, relative to its prefix, without the strips.
expected_files() {
  echo games/mirelo
  echo "share/applications/$id.desktop"
  echo share/doc/mirelo/README.md
  echo share/doc/mirelo/changelog.gz
  echo share/doc/mirelo/copyright
  for size in "${icon_sizes[@]}"; do echo "share/icons/hicolor/${size}x${size}/apps/$id.png"; done
  echo share/man/man6/mirelo.6.gz
  echo "share/metainfo/$id.metainfo.xml"
  echo share/mirelo/Mirelo.ico
  grep -v '^#' "$(dirname "$0")/../../po/LINGUAS" | while read -r lang; do echo "share/locale/$lang/LC_MESSAGES/mirelo.mo"; done
}

# Checks the files under a prefix: exactly the expected ones, every picture strip
# the build drew, a stripped program and icons of their sizes.
check_prefix() {
  local prefix=$1 listed strips
  listed=$(cd "$prefix" && find . -mindepth 1 ! -type d -printf '%P\n' | grep -v '^share/mirelo/Mirelo.*\.\(bmp\|png\)$' | sort)
  [ "$listed" = "$(expected_files | sort)" ] || fail "unexpected files under $prefix:
$(diff <(expected_files | sort) <(echo "$listed") || true)"
  [ -z "$(find "$prefix" -mindepth 1 -type d -empty)" ] || fail "empty directories under $prefix"
  # (The 1x strip as BMP, the larger ones as PNG; a build directory may hold strips
  # of an older build beside them.)
  strips=$(cd "$build/bin" && ls Mirelo.bmp Mirelo@*.png)
  [ "$(cd "$prefix/share/mirelo" && ls Mirelo*.bmp Mirelo*.png)" = "$strips" ] || fail "not every picture strip is installed"
  for strip in $strips; do cmp -s "$build/bin/$strip" "$prefix/share/mirelo/$strip" || fail "$strip differs"; done
  ! readelf -S "$prefix/games/mirelo" | grep -qE '\.debug_|\.comment|\.note +' ||
    fail "the program carries debug information, .comment or .note"
  [ "$(stat -c %s "$prefix/games/mirelo")" -lt 1000000 ] || fail "the program is $(stat -c %s "$prefix/games/mirelo") bytes"
  for size in "${icon_sizes[@]}"; do
    [ "$(identify -format '%m %wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png")" = "PNG ${size}x${size}" ] ||
      fail "the ${size}x${size} icon is not a PNG of that size"
  done
}

case "$1" in
install_gives_the_listed_files_stripped)
  prefix=$(mktemp -d)
  trap 'rm -rf "$prefix"' EXIT
  cmake --install "$build" --prefix "$prefix" --strip >/dev/null
  check_prefix "$prefix"
  ;;
desktop_entry_and_metainfo_validate)
  prefix=$(mktemp -d)
  trap 'rm -rf "$prefix"' EXIT
  cmake --install "$build" --prefix "$prefix" >/dev/null
  desktop="$prefix/share/applications/$id.desktop"
  metainfo="$prefix/share/metainfo/$id.metainfo.xml"
  report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
  [ -z "$report" ] || fail "desktop-file-validate: $report"
  report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli: $report"
  ! grep -q '^[EWI]:' <<<"$report" || fail "appstreamcli: $report"
  # One id everywhere, and the class of the window.
  grep -qx "Icon=$id" "$desktop" || fail "the icon is not named $id"
  grep -qx "Exec=$prefix/games/mirelo" "$desktop" || fail "the desktop entry does not start the installed program"
  grep -qx "StartupWMClass=$MIRELO_WM_CLASS" "$desktop" || fail "StartupWMClass is not $MIRELO_WM_CLASS"
  grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the launchable is not $id.desktop"
  # The translations of the catalogues, English among them.
  grep -qx "Comment\[en\]=.*" "$desktop" || fail "the desktop entry has no English comment"
  grep -q "<summary xml:lang=\"en\">" "$metainfo" || fail "the metainfo has no English summary"
  ;;
deb_builds)
  rm -rf "$dir"
  mkdir -p "$dir"
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$dir" >"$dir/cpack.log" 2>&1 || fail "cpack: $(cat "$dir/cpack.log")"
  made=$(cd "$dir" && ls ./*.deb | sed 's|^\./||')
  [ "$made" = "$(for p in "${packages[@]}"; do basename "$(deb_of "$p")"; done | sort)" ] || fail "cpack made: $made"
  for p in "${packages[@]}"; do dpkg -x "$(deb_of "$p")" "$(root_of "$p")"; done
  ;;
deb_layout_and_fields)
  deb=$(deb_of mirelo)
  fields="$(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version) $(dpkg-deb -f "$deb" Architecture)"
  [ "$fields" = "mirelo $version $(dpkg --print-architecture)" ] || fail "package, version, architecture: $fields"
  # Readable and in Japanese on any install; what only beeps or serves some desktops
  # is no dependency.
  depends=$(dpkg-deb -f "$deb" Depends)
  for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-translations-l10n \
    'fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic | fonts-japanese-gothic'; do
    grep -qF "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
  done
  [ "$(dpkg-deb -f "$deb" Recommends)" = libcanberra0 ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
  [ "$(dpkg-deb -f "$deb" Suggests)" = "libcanberra-pulse, qt6-wayland, xdg-utils" ] ||
    fail "Suggests: $(dpkg-deb -f "$deb" Suggests)"
  ! grep -qE "canberra|wayland|xdg-utils" <<<"$depends" || fail "Depends: $depends"
  [ "$(dpkg-deb -f "$deb" Maintainer)" = "$MIRELO_MAINTAINER" ] || fail "Maintainer is '$(dpkg-deb -f "$deb" Maintainer)'"
  zcat "$dir/root/usr/share/doc/mirelo/changelog.gz" | grep -qx -- " -- $MIRELO_MAINTAINER  .*" ||
    fail "the changelog is not signed by $MIRELO_MAINTAINER"
  [ "$(dpkg-deb -f "$deb" Homepage)" = "$MIRELO_HOMEPAGE" ] || fail "Homepage is '$(dpkg-deb -f "$deb" Homepage)'"
  [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "not in section games"
  [ "$(cd "$dir/root" && ls)" = usr ] || fail "files outside /usr: $(cd "$dir/root" && ls)"
  grep -qx 'Exec=/usr/games/mirelo' "$dir/root/usr/share/applications/$id.desktop" || fail "the desktop entry does not start /usr/games/mirelo"
  check_prefix "$dir/root/usr"
  # The package's own list of files says the same.
  [ "$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort)" = \
    "$(cd "$dir/root/usr" && find . ! -type d -printf '%P\n' | sort)" ] || fail "dpkg-deb -c disagrees with dpkg -x"
  ;;
deb_passes_lintian)
  # The tags that may stay, each with its reason.
  declare -A allowed=(
    [package-supports-alternative-init-but-no-init.d-script]="mirelo-ranking runs in the sandbox its
      systemd unit sets up (its own user, its state directory); a System V script would run it without"
  )
  debs=()
  for p in "${packages[@]}"; do debs+=("$(deb_of "$p")"); done
  report=$(lintian --display-info --pedantic --tag-display-limit 0 "${debs[@]}" 2>&1) || fail "lintian: $report"
  unexpected=$(grep -E '^[EWIPX]: ' <<<"$report" | while read -r _ _ tag _; do
    [ -n "${allowed[$tag]:-}" ] || echo "$tag"
  done)
  [ -z "$unexpected" ] || fail "lintian: $report"
  ;;
installed_program_is_hardened)
  # Debian 12's C start files (Scrt1.o, crti.o) carry no Intel CET marks, so no
  # program linked here is marked: control-flow protection is not asked for.
  programs=("$dir/root/usr/games/mirelo")
  [ ! -d "$ranking_root" ] || programs+=("$ranking_root/usr/bin/mirelo-ranking")
  report=$(hardening-check --nocfprotection "${programs[@]}") || fail "$report"
  ;;
man_page_renders_without_warnings)
  # What each page must tell, '|' between the items.
  declare -A mentions=(
    [mirelo.6.gz]="NAME|SYNOPSIS|HOW TO PLAY|LEVELS|超上級|18 × 14|TIMES|0 時間 1 分 23 秒 123|OPTIONS|FILES|.Mirelo.dat.lock|ENVIRONMENT|ONLINE RANKING|--help|--version|F1|F2|Mirelo.dat|XDG_DATA_HOME|XDG_DATA_DIRS|QT_QPA_PLATFORM|QT_SCALE_FACTOR|/usr/games/mirelo"
    [mirelo-ranking.8.gz]="NAME|docs/ranking-service.md|SYNOPSIS|OPTIONS|SUBCOMMANDS|FILES|--listen|--db|--secret|--cert|--key|--behind-proxy|--limit|--quiet|--metrics-listen|list --db|hide --db|unhide --db|backup --db|To restore|/healthz|journalctl -u mirelo-ranking|/etc/default/mirelo-ranking|/var/lib/mirelo-ranking/ranking.sqlite|examples/nginx-site.conf"
  )
  pages=$(for p in "${packages[@]}"; do find "$(root_of "$p")/usr/share/man" -type f; done)
  [ "$(echo "$pages" | xargs -n 1 basename | sort)" = "$(for p in "${packages[@]}"; do
    case $p in mirelo) echo mirelo.6.gz ;; *) echo "$p.8.gz" ;; esac; done | sort)" ] || fail "manual pages: $pages"
  for page in $pages; do
    # As lintian reads a manual page: UTF-8, 80 columns, every groff warning shown.
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || fail "man: $warnings"
    [ -z "$warnings" ] || fail "man $page: $warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
    IFS='|' read -r -a parts <<<"${mentions[$(basename "$page")]}"
    for part in "${parts[@]}"; do
      grep -qF -- "$part" <<<"$text" || fail "$(basename "$page") does not mention $part"
    done
  done
  ;;
copyright_is_machine_readable)
  # DEP-5: a header paragraph with Format, Files paragraphs with Copyright and
  # License, and the text of every licence named.
  for p in "${packages[@]}"; do
  file=$(root_of "$p")/usr/share/doc/$p/copyright
  head -n 1 "$file" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "no DEP-5 Format line"
  awk -v RS= '
    /^Files:/ && !(/\nCopyright:/ && /\nLicense: [^\n]+/) { print "incomplete: " $0; bad = 1 }
    /^Files:/ { match($0, /\nLicense: [^\n]+/); named[substr($0, RSTART + 10, RLENGTH - 10)] = 1 }
    /^License: [^\n]+\n ./ { split($0, l, "\n"); text[substr(l[1], 10)] = 1 }
    END { for (n in named) if (!(n in text)) { print "no text of " n; bad = 1 } exit bad }' "$file" ||
    fail "copyright: $(awk -v RS= 1 "$file" | head -n 3)"
  grep -q 'Permission is hereby granted' "$file" || fail "the licence's text is not in the copyright file"
  [ ! -e "$(root_of "$p")/usr/share/doc/$p/LICENSE" ] || fail "a separate LICENSE file"
  done
  ;;
ranking_deb_layout_and_fields)
  deb=$(deb_of mirelo-ranking)
  expected="etc/default/mirelo-ranking
usr/bin/mirelo-ranking
usr/lib/systemd/system/mirelo-ranking.service
usr/share/doc/mirelo-ranking/changelog.gz
usr/share/doc/mirelo-ranking/copyright
usr/share/doc/mirelo-ranking/examples/mirelo-ranking-alerts.yml
usr/share/doc/mirelo-ranking/examples/nftables-mirelo.conf
usr/share/doc/mirelo-ranking/examples/nginx-main.conf
usr/share/doc/mirelo-ranking/examples/nginx-site.conf
$(grep -v '^#' "$(dirname "$0")/../../po/ranking/LINGUAS" | sed 's|.*|usr/share/locale/&/LC_MESSAGES/mirelo-ranking.mo|')
usr/share/man/man8/mirelo-ranking.8.gz"
  listed=$(cd "$ranking_root" && find . ! -type d -printf '%P\n' | sort)
  [ "$listed" = "$expected" ] || fail "files of mirelo-ranking: $(diff <(echo "$expected") <(echo "$listed") || true)"
  [ -z "$(find "$dir/root" -name 'mirelo-ranking*')" ] || fail "the game's package holds the service"
  ! readelf -S "$ranking_root/usr/bin/mirelo-ranking" | grep -qE '\.debug_|\.comment|\.note +' ||
    fail "the service carries debug information, .comment or .note"
  [ "$(dpkg-deb -f "$deb" Package Version | tr '\n' ' ')" = "Package: mirelo-ranking Version: $version " ] ||
    fail "package and version: $(dpkg-deb -f "$deb" Package Version)"
  for lib in libmicrohttpd12 libgnutls30 libsqlite3-0 libicu72; do
    dpkg-deb -f "$deb" Depends | grep -q "\b$lib\b" || fail "Depends lacks $lib: $(dpkg-deb -f "$deb" Depends)"
  done
  [ "$(dpkg-deb -I "$deb" conffiles)" = /etc/default/mirelo-ranking ] || fail "conffiles: $(dpkg-deb -I "$deb" conffiles)"
  # The unit starts the packaged program on the state directory's database,
  # listening where the proxy of the example site sends its requests.
  grep -qx 'ExecStart=/usr/bin/mirelo-ranking --listen ${LISTEN} --db /var/lib/mirelo-ranking/ranking.sqlite $OPTIONS' "$unit" ||
    fail "ExecStart: $(grep ExecStart= "$unit")"
  grep -qx 'LISTEN=127.0.0.1:8080' "$ranking_root/etc/default/mirelo-ranking" || fail "the service does not listen on 127.0.0.1:8080"
  grep -q '127\.0\.0\.1:8080;' "$ranking_root/usr/share/doc/mirelo-ranking/examples/nginx-site.conf" ||
    fail "the example site does not pass to 127.0.0.1:8080"
  ;;
unit_verifies)
  # systemd-analyze checks that the program exists: the unit is checked with the
  # unpacked program in its place, and the manual page it names is looked up there.
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  sed "s|^ExecStart=/usr/bin/|ExecStart=$ranking_root/usr/bin/|" "$unit" >"$scratch/mirelo-ranking.service"
  report=$(MANPATH=$ranking_root/usr/share/man systemd-analyze verify "$scratch/mirelo-ranking.service" 2>&1) ||
    fail "systemd-analyze verify: $report"
  [ -z "$report" ] || fail "systemd-analyze verify: $report"
  ;;
unit_security_exposure)
  report=$(systemd-analyze security --offline=yes --no-pager "$unit" 2>&1) || true
  exposure=$(sed -n 's/^→ Overall exposure level for mirelo-ranking.service: \([0-9.]*\).*/\1/p' <<<"$report")
  [ -n "$exposure" ] || fail "no exposure level: $report"
  awk -v e="$exposure" 'BEGIN { exit !(e <= 1.5) }' || fail "exposure $exposure, above 1.5: $report"
  echo "exposure $exposure"
  ;;
*)
  fail "unknown case $1"
  ;;
esac
echo "PASS: $1"
