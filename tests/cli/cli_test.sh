#!/usr/bin/env bash
# The command line of the built program.
# usage: cli_test.sh <program> <case>; the build passes MIRELO_VERSION, the
# project's version, in the environment.
set -euo pipefail
program=$1
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# Runs the program with no display at all; sets status.
run_without_display() {
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$program" "$@" >"$out" 2>"$err" || status=$?
}

# Runs the program on the test run's display (if any); a window that opened would
# keep it running until the timeout.
run_on_display() {
  status=0
  timeout 20 "$program" "$@" >"$out" 2>"$err" || status=$?
  [ "$status" != 124 ] || fail "'$*' did not end by itself"
}

case "$2" in
help_and_version_need_no_display)
  for arg in --version -v; do
    run_without_display "$arg"
    [ "$status" = 0 ] || fail "$arg: status $status"
    [ "$(cat "$out")" = "mirelo $MIRELO_VERSION" ] || fail "$arg printed '$(cat "$out")'"
    [ ! -s "$err" ] || fail "$arg wrote to standard error: $(cat "$err")"
  done
  for arg in --help -h; do
    run_without_display "$arg"
    [ "$status" = 0 ] || fail "$arg: status $status"
    head -n 1 "$out" | grep -qx 'Usage: mirelo \[--help\] \[--version\]' || fail "$arg: no usage line"
    grep -q -- '--version' "$out" || fail "$arg does not mention --version"
    [ ! -s "$err" ] || fail "$arg wrote to standard error: $(cat "$err")"
  done
  ;;
other_arguments_are_refused)
  while IFS='|' read -r args named; do
    # shellcheck disable=SC2086
    run_on_display $args
    [ "$status" = 2 ] || fail "'$args': status $status, not 2"
    [ ! -s "$out" ] || fail "'$args' wrote to standard output"
    [ "$(wc -l <"$err")" = 2 ] || fail "'$args': not two lines: $(cat "$err")"
    [ "$(head -n 1 "$err")" = "mirelo: $named" ] || fail "'$args': $(head -n 1 "$err")"
    [ "$(sed -n 2p "$err")" = "Usage: mirelo [--help] [--version]" ] || fail "'$args': no usage line"
  done <<'CASES'
--fullscreen|unknown option '--fullscreen'
-x|unknown option '-x'
--version --bogus|unknown option '--bogus'
level5|unexpected argument 'level5'
--help extra|unexpected argument 'extra'
-platform offscreen|unknown option '-p'
--version=3|Unexpected value after '--version'.
CASES
  ;;
no_display_is_one_line_and_status_1)
  run_without_display
  [ "$status" = 1 ] || fail "no display: status $status, not 1"
  [ "$(cat "$err")" = "mirelo: no display to connect to (neither DISPLAY nor WAYLAND_DISPLAY is set)" ] ||
    fail "no display: $(cat "$err")"
  status=0
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4095 timeout 20 "$program" >"$out" 2>"$err" || status=$?
  [ "$status" = 1 ] || fail "a display that does not answer: status $status, not 1"
  [ "$(cat "$err")" = "mirelo: cannot connect to the display ':4095'" ] || fail "unanswered display: $(cat "$err")"
  [ ! -s "$out" ] || fail "wrote to standard output"
  ;;
*)
  fail "unknown case $2"
  ;;
esac
echo "PASS: $2"
