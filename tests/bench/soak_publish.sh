#!/usr/bin/env bash
# Soak: trelmo-cli watch --publish against the simulator and a real mosquitto, with the laser's
# faults on a one-minute cycle (a lost reply, garbage before a reply, an ignored request, a
# hang-up, three seconds of silence) and the broker killed and started again twice. Prints what
# was published on the laser's state topic and what the publisher said on standard error:
#   tests/bench/soak_publish.sh [SECONDS]        default 1800 s (half an hour)
# Needs a build (BUILD, default build/default), mosquitto and mosquitto_sub. Exits 1 when the
# publisher ended, when the laser was published offline more or less often than it was truly
# lost (hang-ups and silences past the watchdog's period), or when a loss was not told on
# standard error. Not part of the CTest suite.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-1800}"
build="${BUILD:-build/default}"
work=$(mktemp -d)
source scripts/lib/sim-and-display.sh
trap 'stop_started; rm -rf "$work"' EXIT

port=$((20000 + RANDOM % 20000))
start_broker() {
  mosquitto -p "$port" >>"$work/broker.log" 2>&1 &
  broker=$!
  pids+=("$broker")
  for _ in $(seq 50); do
    (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return
    sleep 0.1
  done
  echo "soak: mosquitto did not listen on $port" >&2
  exit 1
}

"$build/sim/trelmo-laser-sim" --control "$work/control" --link "$work/laser" >"$work/sim.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [[ -e "$work/laser" ]] && break; sleep 0.1; done
start_broker
# Every state message with the second it came in.
(mosquitto_sub -p "$port" -t 'trelmo/+/state' -v -c -i soakwatcher -q 1 2>/dev/null |
  while read -r topic payload; do echo "$(date +%s.%N) $payload"; done >"$work/states.log") &
pids+=($!)
"$build/cli/trelmo-cli" --port "$work/laser" watch --publish "mqtt://127.0.0.1:$port" >/dev/null \
  2>"$work/publisher.log" &
publisher=$!
pids+=("$publisher")

control() { echo "$1" >"$work/control"; }
lost=0
declare -A injected=()
# What happens at second s of the run: the laser's faults on a one-minute cycle, the broker killed
# and started again at a third and two thirds of the run.
at_second() {
  case $(($1 % 60)) in
    5) control "drop 13"; injected[lost-reply]=$((${injected[lost-reply]:-0} + 1)) ;;
    15) control "garbage 64"; injected[garbage]=$((${injected[garbage]:-0} + 1)) ;;
    25) control "silent 1"; injected[ignored-request]=$((${injected[ignored-request]:-0} + 1)) ;;
    35) control "hangup 500"; injected[hang-up]=$((${injected[hang-up]:-0} + 1)); lost=$((lost + 1)) ;;
    45) control "silent"; injected[silence-3s]=$((${injected[silence-3s]:-0} + 1)); lost=$((lost + 1)) ;;
    48) control "talk" ;;
  esac
  if (($1 == seconds / 3 || $1 == 2 * seconds / 3)); then
    kill -9 "$broker"
    wait "$broker" 2>/dev/null || true
    sleep 2
    start_broker
    injected[broker-restart]=$((${injected[broker-restart]:-0} + 1))
  fi
}
# Elapsed seconds come from the shell's clock, not from counting turns of the loop: a turn takes
# more than its second on a loaded machine, and a second that passed during one is still served.
start=$SECONDS
s=0
while ((s < seconds)); do
  sleep 1
  kill -0 "$publisher" 2>/dev/null || { echo "soak: the publisher ended after $s s" >&2; break; }
  now=$((SECONDS - start))
  while ((s < now && s < seconds)); do
    s=$((s + 1))
    at_second "$s"
  done
done
sleep 12 # the last loss comes back, and what was in flight arrives

count() { grep -cF -- "$1" "$2" || true; }
offline=$(count " offline" "$work/states.log")
online=$(count " online" "$work/states.log")
told_lost=$(count "the laser is lost" "$work/publisher.log")
told_back=$(count "the laser answers again" "$work/publisher.log")
longest=$(awk '$2 == "offline" { t = $1 } $2 == "online" && t { d = $1 - t; if (d > m) m = d; t = 0 }
               END { printf "%.1f", m }' "$work/states.log")
echo "soak: ran $s s against mosquitto on port $port"
for kind in "${!injected[@]}"; do echo "soak: injected $kind: ${injected[$kind]}"; done
echo "soak: truly lost (hang-ups and silences past the window): $lost"
echo "soak: state topic: $offline offline, $online online; longest offline ${longest} s"
echo "soak: standard error: $told_lost losses, $told_back returns, $(count 'answered when asked again' "$work/publisher.log") lost replies ridden through, $(count 'publishing:' "$work/publisher.log") publishing state lines"
failed=0
kill -0 "$publisher" 2>/dev/null || { echo "soak: the publisher is not running" >&2; failed=1; }
((offline == lost)) || { echo "soak: $offline offline published for $lost losses" >&2; failed=1; }
((told_lost == lost)) || { echo "soak: $told_lost losses told for $lost" >&2; failed=1; }
((failed)) && { tail -40 "$work/publisher.log" >&2; exit 1; }
exit 0
