#!/usr/bin/env bash
# with_xvfb.sh COMMAND [ARG...]: runs COMMAND on an X server of its own (Xvfb, 1280x800 or
# TRELMO_XVFB_SCREEN such as 2560x1440x24, no TCP, a fresh cookie) and exits with COMMAND's status.
#
# Unlike xvfb-run -a, the server picks a free display number itself (-displayfd), and the server
# is waited for until it has exited. xvfb-run leaves its server going down in the background, so
# the next run could take the same number and then lose its socket to the old server's clean-up:
# the program under test said "could not connect to display :99" and aborted.
set -euo pipefail

work=$(mktemp -d)
xvfb=""
clean_up() {
  if [[ -n "$xvfb" ]]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap clean_up EXIT

# One cookie for whatever number the server picks: a wildcard entry (no address, no display
# number) in the list format that xauth merges.
export XAUTHORITY="$work/Xauthority"
touch "$XAUTHORITY"
echo "ffff 0000  0000  0012 $(printf 'MIT-MAGIC-COOKIE-1' | od -An -tx1 | tr -d ' \n') 0010 $(mcookie)" |
  xauth -q -f "$XAUTHORITY" nmerge -

# The server writes its display number into this pipe once it accepts connections. It is opened
# for reading and writing, so that neither open waits for the other side.
mkfifo "$work/display"
exec {display_fd}<>"$work/display"
Xvfb -displayfd "$display_fd" -screen 0 "${TRELMO_XVFB_SCREEN:-1280x800x24}" -nolisten tcp -auth "$XAUTHORITY" >"$work/xvfb.log" 2>&1 &
xvfb=$!

number=""
for _ in $(seq 60); do
  if read -r -t 0.5 number <&"$display_fd"; then
    break
  fi
  if ! kill -0 "$xvfb" 2>/dev/null; then
    break
  fi
done
exec {display_fd}>&-
if [[ -z "$number" ]]; then
  echo "with_xvfb.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"

status=0
"$@" || status=$?
exit "$status"
