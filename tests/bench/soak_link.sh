#!/usr/bin/env bash
# Soak: several panels (the real program, offscreen) each polling its own simulator, for a long
# time; a panel that goes offline while its laser answers has dropped a live laser.
#   tests/bench/soak_link.sh [SECONDS] [PANELS]   default 3600 s (an hour) and 4 panels
# Needs a build (BUILD, default build/default). Each simulator traces what it receives; a
# "$30;0*" before the end is a drop. Prints the polls and drops of each panel every REPORT_EVERY
# seconds (default 600) and at the end; exits 1 on a drop or a panel that ended. BUSY=N runs N
# busy loops beside the panels (a loaded machine; N = the number of cores loads them all). Not
# part of the CTest suite.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-3600}"
panels="${2:-4}"
build="${BUILD:-build/default}"
report_every="${REPORT_EVERY:-600}"
busy="${BUSY:-0}"
work=$(mktemp -d)
source scripts/lib/sim-and-display.sh
trap 'stop_started; rm -rf "$work"' EXIT

for ((b = 0; b < busy; ++b)); do
  bash -c 'while :; do :; done' &
  pids+=($!)
done

panel_pids=()
for ((n = 1; n <= panels; ++n)); do
  mkdir -p "$work/$n"
  "$build/sim/trelmo-laser-sim" --trace --link "$work/$n/laser" >"$work/$n/trace.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [[ -e "$work/$n/laser" ]] && break; sleep 0.1; done
  [[ -e "$work/$n/laser" ]] || { echo "soak: simulator $n did not come up" >&2; exit 1; }
  QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/$n/config" TRELMO_CONNECT_AT_START=1 \
    TRELMO_COM1="$work/$n/laser" "$build/app/trelmo" >"$work/$n/panel.log" 2>&1 &
  panel_pids+=($!)
  pids+=($!)
done

count() { grep -cF -- "<- $2" "$work/$1/trace.log" || true; }
report() {
  local n
  for ((n = 1; n <= panels; ++n)); do
    printf 'soak %5d s: panel %d: %d polls, %d drops\n' "$1" "$n" "$(count "$n" '$12;*')" "$(count "$n" '$30;0*')"
  done
}

# Elapsed seconds come from the shell's clock, not from counting turns of the loop: each turn
# also spends time on its checks, which a long soak would otherwise add to the time asked for.
failed=0
start=$SECONDS
s=0
next_report=$report_every
while ((s < seconds)); do
  sleep 1
  s=$((SECONDS - start))
  for ((n = 1; n <= panels; ++n)); do
    if ! kill -0 "${panel_pids[n - 1]}" 2>/dev/null; then
      echo "soak: panel $n ended after $s s (see its log below)" >&2
      cat "$work/$n/panel.log" >&2
      failed=1
    fi
    if (($(count "$n" '$30;0*') > 0)); then
      echo "soak: panel $n dropped its laser after $s s:" >&2
      grep -B12 -F -- '<- $30;0*' "$work/$n/trace.log" | head -40 >&2
      failed=1
    fi
  done
  ((failed)) && break
  if ((s >= next_report && s < seconds)); then
    report "$s"
    next_report=$((next_report + report_every))
  fi
done
report "$s"
for ((n = 1; n <= panels; ++n)); do
  (($(count "$n" '$12;*') > 0)) || { echo "soak: panel $n never polled" >&2; failed=1; }
done
((failed)) && exit 1
echo "soak: no panel dropped its laser in $s s ($panels panels, $busy busy loops)"
