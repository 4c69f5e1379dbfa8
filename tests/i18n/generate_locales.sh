#!/usr/bin/env bash
# Makes the locales the translation tests run the game under: a new Debian machine
# has only C, C.UTF-8 and POSIX. Needs the package `locales` (install-deps.sh test)
# and root, or sudo, when a locale is missing.
set -euo pipefail

wanted=(en_US.UTF-8 ja_JP.UTF-8)
have=$(locale -a 2>/dev/null | sed 's/utf8/UTF-8/')
missing=()
for l in "${wanted[@]}"; do
  grep -qx "$l" <<<"$have" || missing+=("$l")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
for l in "${missing[@]}"; do
  # /etc/locale.gen lists "en_US.UTF-8 UTF-8", commented out until wanted.
  if grep -q "^# *$l UTF-8" /etc/locale.gen; then
    "${sudo_cmd[@]}" sed -i "s/^# *$l UTF-8/$l UTF-8/" /etc/locale.gen
  elif ! grep -q "^$l UTF-8" /etc/locale.gen; then
    echo "$l UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
done
"${sudo_cmd[@]}" locale-gen >/dev/null
