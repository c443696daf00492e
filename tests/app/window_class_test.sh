#!/usr/bin/env bash
# The desktop entry's StartupWMClass is the class of the panel's window, so that a dock ties the
# running window to its entry. Run on an X display (tests/support/with_xvfb.sh):
#   window_class_test.sh PROGRAM DESKTOP_FILE
set -euo pipefail
program=$1 desktop=$2
expected=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[[ -n "$expected" ]] || { echo "FAIL: $desktop has no StartupWMClass"; exit 1; }

settings=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$settings"' EXIT
log="$settings/panel.log"
XDG_CONFIG_HOME="$settings" QT_QPA_PLATFORM=xcb "$program" >"$log" 2>&1 &
pid=$!
# What the panel said tells why it showed nothing (a display it could not open, a sanitizer report).
fail_with_log() {
  echo "FAIL: $1"
  echo "--- the panel's output (DISPLAY=${DISPLAY:-unset}):"
  cat "$log"
  exit 1
}
window=""
for _ in $(seq 300); do
  window=$(xdotool search --pid "$pid" --onlyvisible 2>/dev/null | head -n 1 || true)
  [[ -n "$window" ]] && break
  if ! kill -0 "$pid" 2>/dev/null; then
    status=0
    wait "$pid" || status=$?
    fail_with_log "the panel ended (status $status) before it showed a window"
  fi
  sleep 0.1
done
[[ -n "$window" ]] || fail_with_log "the panel showed no window"
# WM_CLASS(STRING) = "instance", "Class"
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
if [[ "$class" != "$expected" ]]; then
  echo "FAIL: the window's class is '$class', the desktop entry says '$expected'"
  exit 1
fi
echo "the window's class '$class' is the desktop entry's StartupWMClass"
