# Sourced by the scripts that draw: `start_xvfb FIRST LAST` starts a virtual display on the first
# free display number from FIRST to LAST, unless DISPLAY is set already, and exports DISPLAY;
# XVFB_PID is the server to stop at the end (empty when none was started).
XVFB_PID=""
start_xvfb() {
  [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null || return 0
  local n
  for n in $(seq "$1" "$2"); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1920x1440x24 -nolisten tcp >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":$n"
      break
    fi
  done
  sleep 1
}
