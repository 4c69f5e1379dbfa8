# Sourced by the scripts: starts a virtual X display with a window manager on a
# free display number, exports DISPLAY, and stops both when the caller exits.
start_virtual_display() {
  local n=99
  while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
  Xvfb ":${n}" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  MIRELO_XVFB_PID=$!
  export DISPLAY=":${n}"
  # Qt wants a private runtime directory; a bare root shell has none.
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    chmod 700 "$XDG_RUNTIME_DIR"
    export XDG_RUNTIME_DIR
    MIRELO_OWN_RUNTIME_DIR=$XDG_RUNTIME_DIR
  fi
  for _ in $(seq 1 200); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.05
  done
  # Keyboard focus and always-on-top need a window manager.
  openbox >/dev/null 2>&1 &
  MIRELO_WM_PID=$!
  sleep 0.3
  trap stop_virtual_display EXIT
}

stop_virtual_display() {
  kill "${MIRELO_WM_PID:-}" "${MIRELO_XVFB_PID:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -z "${MIRELO_OWN_RUNTIME_DIR:-}" ] || rm -rf "$MIRELO_OWN_RUNTIME_DIR"
}
