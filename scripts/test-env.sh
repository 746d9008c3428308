# Sourced by scripts/test (and usable by hand): starts and stops the private
# X display and PulseAudio server that the tests run against.

source "$(dirname "${BASH_SOURCE[0]}")/private-display.sh"

lumova_start_test_env() {
  LUMOVA_TEST_RUNTIME=$(mktemp -d /tmp/lumova-env-XXXXXX)
  export LUMOVA_TEST_RUNTIME

  # X display: the lowest free number from 90 on.
  lumova_start_private_display "$LUMOVA_TEST_RUNTIME" || echo "test-env: no X display" >&2
  local i

  # PulseAudio: a private server with its own runtime folder. Samples written
  # into $LUMOVA_TEST_MIC_FIFO are what the default source records.
  export XDG_RUNTIME_DIR="$LUMOVA_TEST_RUNTIME/xdg"
  export PULSE_RUNTIME_PATH="$LUMOVA_TEST_RUNTIME/xdg/pulse"
  export PULSE_STATE_PATH="$LUMOVA_TEST_RUNTIME/pulse-state"
  export LUMOVA_TEST_MIC_FIFO="$LUMOVA_TEST_RUNTIME/mic.fifo"
  mkdir -p "$XDG_RUNTIME_DIR" "$PULSE_STATE_PATH"
  chmod 700 "$XDG_RUNTIME_DIR"
  [ "$(id -u)" -eq 0 ] && echo "test-env: running PulseAudio as root for the tests" >&2
  pulseaudio -D -n --exit-idle-time=-1 --disallow-exit --log-target=file:"$LUMOVA_TEST_RUNTIME/pulse.log" \
    --load="module-native-protocol-unix" \
    --load="module-null-sink sink_name=lumova_null" \
    --load="module-pipe-source source_name=lumova_mic file=$LUMOVA_TEST_MIC_FIFO format=s16le rate=16000 channels=1" \
    2>>"$LUMOVA_TEST_RUNTIME/pulse.log" || echo "test-env: PulseAudio did not start" >&2
  for i in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
  pactl set-default-sink lumova_null >/dev/null 2>&1 || true
  pactl set-default-source lumova_mic >/dev/null 2>&1 || true

  # A private session bus. Without one, Chromium's D-Bus client forks to
  # autolaunch a bus from a thread of the sanitized test program, and the
  # child hangs in AddressSanitizer's allocator lock before it can exec: the
  # page never loads and the child spins on after the test.
  local bus
  bus=$(dbus-daemon --session --fork --address="unix:path=$LUMOVA_TEST_RUNTIME/bus" --print-pid 2>>"$LUMOVA_TEST_RUNTIME/dbus.log") &&
    LUMOVA_DBUS_PID=$bus && export DBUS_SESSION_BUS_ADDRESS="unix:path=$LUMOVA_TEST_RUNTIME/bus" ||
    echo "test-env: no session bus" >&2

  # Qt WebEngine trips new-delete-type-mismatch inside its own library.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-new_delete_type_mismatch=0}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
  export QT_QPA_PLATFORM=xcb
}

lumova_stop_test_env() {
  # This run's server only: other runs on the machine keep theirs.
  local pulse_pid
  pulse_pid=$(cat "${PULSE_RUNTIME_PATH:-/nonexistent}/pid" 2>/dev/null || true)
  pulseaudio --kill >/dev/null 2>&1 || true
  [ -n "${LUMOVA_XVFB_PID:-}" ] && kill "$LUMOVA_XVFB_PID" 2>/dev/null || true
  [ -n "${LUMOVA_DBUS_PID:-}" ] && kill "$LUMOVA_DBUS_PID" 2>/dev/null || true
  # PulseAudio may still be writing its files while it goes.
  if [ -n "$pulse_pid" ]; then
    for _ in $(seq 40); do kill -0 "$pulse_pid" 2>/dev/null || break; sleep 0.05; done
  fi
  [ -n "${LUMOVA_TEST_RUNTIME:-}" ] && rm -rf "$LUMOVA_TEST_RUNTIME" 2>/dev/null || true
  return 0
}
