#!/usr/bin/env bash
# Installs what is missing, builds, starts the laser simulator and the panel connected to it
# through TRELMO_COM1; the panel presses Connect by itself (TRELMO_CONNECT_AT_START). Without a
# display it runs on Xvfb, polls for a few seconds, and a screenshot is written and its path printed.
# It installs and builds only what it runs: the panel (with its trend window's module) and the
# simulator, in build/run (the `run` preset: optimised, no tests, no benchmarks); the tests are
# scripts/test.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --run
# A compiler cache makes a rebuild after a small change take seconds; the build does not need it.
if command -v ccache >/dev/null; then export CMAKE_CXX_COMPILER_LAUNCHER=ccache; fi
cmake --preset run
cmake --build --preset run

build=build/run
out=build/run/session
mkdir -p "$out"
source scripts/lib/sim-and-display.sh
trap stop_started EXIT

if [[ -x "$build/sim/trelmo-laser-sim" ]]; then
  start_simulator "$build" "$out"
  export TRELMO_CONNECT_AT_START=1
  echo "run: laser simulator on $(head -n 1 "$out/sim.log"), COM1 -> $TRELMO_COM1"
else
  echo "run: no simulator built; the panel starts without a laser"
fi

if [[ -n "${DISPLAY:-}" ]]; then
  "$build/app/trelmo"
  exit 0
fi

# Headless: a virtual display of our own.
start_display "$out" || exit 1

"$build/app/trelmo" >"$out/panel.log" 2>&1 &
pids+=($!)
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^QVRLaser_20180731$' 2>/dev/null | head -n 1 || true)
  [[ -n "$window" ]] && break
  sleep 0.1
done
if [[ -n "$window" ]]; then
  echo "run: the panel's window is up, ${SECONDS} s after this script started"
else
  echo "run: the panel's window did not appear; its log:" >&2
  cat "$out/panel.log" >&2
  exit 1
fi
# The read-out (about 1.2 s) and a few polls (twice a second).
sleep 5

shot="$PWD/$out/panel.png"
xwd -root -display "$DISPLAY" -silent | convert xwd:- -trim +repage "png:$shot"
echo "run: screenshot written to $shot"
