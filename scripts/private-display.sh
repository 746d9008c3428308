# Sourced by scripts/test-env.sh (the tests and the benchmarks) and
# scripts/demo: a private Xvfb display of 1920x1080.

# lumova_start_private_display <folder>
# Starts Xvfb on the lowest free display number from 90 on (no socket in
# /tmp/.X11-unix and no lock file in /tmp), waits until it takes
# connections and exports DISPLAY; LUMOVA_XVFB_PID is the server's process,
# <folder>/xvfb.log its output. A number that another run's server takes
# first (two runs starting at once) makes Xvfb end at once, on the lock the
# other made: the next free number is taken then. Returns 1 when no server
# comes up.
lumova_start_private_display() {
  local folder=$1 n=90
  local ready="$folder/display"
  while [ "$n" -lt 1000 ]; do
    if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then
      n=$((n + 1))
      continue
    fi
    : >"$ready"
    # Xvfb writes the display's number to fd 3 once it takes connections.
    Xvfb ":$n" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$ready" >>"$folder/xvfb.log" 2>&1 &
    LUMOVA_XVFB_PID=$!
    # The deadline only bounds a server that hangs.
    for _ in $(seq 2400); do
      [ -s "$ready" ] && break
      kill -0 "$LUMOVA_XVFB_PID" 2>/dev/null || break
      sleep 0.025
    done
    if [ -s "$ready" ]; then
      export DISPLAY=":$n"
      return 0
    fi
    kill "$LUMOVA_XVFB_PID" 2>/dev/null
    wait "$LUMOVA_XVFB_PID" 2>/dev/null
    n=$((n + 1))
  done
  unset LUMOVA_XVFB_PID
  echo "private display: Xvfb did not start (see $folder/xvfb.log)" >&2
  return 1
}
