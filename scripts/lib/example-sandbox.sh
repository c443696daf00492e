# Run by scripts/check-examples.sh as the first process of fresh namespaces (unshare): a /tmp of
# its own, a network of its own with only the loopback, and a process table of its own, so that
# whatever the block starts ends when it does. Starts mosquitto on localhost:1883 and a laser
# simulator serving /tmp/trelmo-laser, then runs the block (a file: bash, set -euo pipefail) in
# an empty folder, for at most 60 s.
set -euo pipefail
block=$1
mount -t tmpfs tmpfs /tmp
ip link set lo up

# As root, mosquitto would switch to its own user, which a user namespace does not allow.
printf 'user %s\npersistence false\nallow_anonymous true\nlistener 1883 127.0.0.1\n' "$(id -un)" >/tmp/mosquitto.conf
mosquitto -c /tmp/mosquitto.conf >/tmp/mosquitto.log 2>&1 &
for _ in $(seq 50); do
  (: </dev/tcp/127.0.0.1/1883) 2>/dev/null && break
  sleep 0.1
done
(: </dev/tcp/127.0.0.1/1883) 2>/dev/null || { cat /tmp/mosquitto.log; echo "mosquitto did not start" >&2; exit 1; }

trelmo-laser-sim --link /tmp/trelmo-laser >/tmp/laser.log 2>&1 &
for _ in $(seq 50); do
  [[ -e /tmp/trelmo-laser ]] && break
  sleep 0.1
done
[[ -e /tmp/trelmo-laser ]] || { cat /tmp/laser.log; echo "the simulator did not start" >&2; exit 1; }

cd "$(mktemp -d /tmp/example.XXXXXX)"
timeout 60 bash -euo pipefail "$block"
