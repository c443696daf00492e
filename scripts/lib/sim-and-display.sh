# Sourced by the scripts that run the panel against the laser simulator. What they start is
# listed in `pids`; stop_started (the caller's exit trap) ends it all.

pids=()

stop_started() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
}

# start_simulator BUILD_DIR WORK_DIR: the simulator on a pseudo-terminal reached through the
# stable name WORK_DIR/laser; exports TRELMO_COM1 to it. Its output goes to WORK_DIR/sim.log.
start_simulator() {
  local build=$1 work=$2
  rm -f "$work/laser"
  "$build/sim/trelmo-laser-sim" --link "$work/laser" >"$work/sim.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do
    [[ -e "$work/laser" ]] && break
    sleep 0.1
  done
  [[ -e "$work/laser" ]] || { echo "the simulator did not come up (see $work/sim.log)" >&2; return 1; }
  export TRELMO_COM1="$(cd "$work" && pwd)/laser"
}

# start_display WORK_DIR: a virtual X display of our own (Xvfb); exports DISPLAY. Xvfb picks a
# free display number itself and writes it once it accepts clients (-displayfd), so a busy number
# or a slow start on a loaded machine is never taken for a display that is up.
start_display() {
  local work=$1 number=""
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 300); do
    number=$(cat "$work/display" 2>/dev/null || true)
    [[ -n "$number" ]] && break
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z "$number" ]]; then
    echo "the virtual display (Xvfb) did not start; its log:" >&2
    cat "$work/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$number"
}
