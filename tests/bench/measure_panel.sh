#!/usr/bin/env bash
# The program itself (app/trelmo on a virtual X display), connected to the simulator, measured
# from outside while it polls:
#   tests/bench/measure_panel.sh [SECONDS]   CPU of the panel process over SECONDS (default 60)
#                                            and its resident memory once a minute
# Needs the default build (cmake --preset default && cmake --build --preset default), Xvfb and
# xdpyinfo (scripts/setup.sh installs them). Prints its figures; asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
build=build/default
work=$(mktemp -d)
source scripts/lib/sim-and-display.sh
trap 'stop_started; rm -rf "$work"' EXIT

start_simulator "$build" "$work"
start_display "$work"

TRELMO_CONNECT_AT_START=1 "$build/app/trelmo" >"$work/panel.log" 2>&1 &
panel=$!
pids+=($panel)
sleep 5 # start-up, connect and the read-out (about 1.2 s) are not part of the figure

ticks() { awk '{print $14 + $15}' "/proc/$panel/stat"; }
rss() { awk '/^VmRSS:/ {print $2}' "/proc/$panel/status"; }
hz=$(getconf CLK_TCK)
start=$(ticks)
for ((s = 1; s <= seconds; ++s)); do
  sleep 1
  kill -0 "$panel" 2>/dev/null || { echo "measure_panel: the panel exited" >&2; exit 1; }
  ((s % 60 == 0)) && echo "polling $((s / 60)) min: RSS $(rss) KiB"
done
used=$(($(ticks) - start))
awk -v t="$used" -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "polling %d s: CPU %.2f s = %.2f %% of one core\n", s, t / hz, 100 * t / hz / s }'
