# Sourced by the scripts: starts a virtual X display with a window manager on a
# free display number, exports DISPLAY, and stops both when the caller exits.
start_virtual_display() {
  local n=99
  while [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ]; do n=$((n + 1)); done
  Xvfb ":${n}" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  MIRELO_XVFB_PID=$!
  export DISPLAY=":${n}"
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
}
