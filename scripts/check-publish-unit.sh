#!/usr/bin/env bash
# check-publish-unit.sh UNIT [PROGRAM]: checks the publisher's unit template (dist/
# trelmo-publish@.service as configured or installed) the way systemd reads it, for a short
# device name and a /dev/serial/by-id/ path; PROGRAM, when given, stands in for the installed
# trelmo-cli so that systemd-analyze verify finds it:
#   1. the instance the unit's recipe makes (systemd-escape) leads back to the device the program
#      opens (/dev/%I) and to the device's own unit (dev-%i.device, which BindsTo=, After= and
#      WantedBy= name), and systemd-analyze verify accepts the instance;
#   2. enabled, the instance is wanted by its device's unit: a re-plugged adapter starts it;
#   3. systemd-analyze security --offline=true rates it 2.5 or better ("OK").
set -euo pipefail
unit=$1
program=${2:+$(realpath "$2")}
limit=2.5
fail() { echo "check-publish-unit: $*" >&2; exit 1; }
command -v systemd-analyze >/dev/null || fail "systemd-analyze is missing (package systemd)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
mkdir -p "$root/etc/systemd/system" "$root/usr/lib/systemd/system"
template="$root/usr/lib/systemd/system/trelmo-publish@.service"
installed=$(sed -n 's/^ExecStart=\([^ ]*\) .*/\1/p' "$unit")
[[ -n "$installed" ]] || fail "$unit has no ExecStart="
if [[ -n "$program" ]]; then
  sed "s|^ExecStart=$installed |ExecStart=$program |" "$unit" >"$template"
else
  cp "$unit" "$template"
fi
grep -q '^ExecStart=[^ ]* --port /dev/%I ' "$template" || fail "ExecStart= does not open /dev/%I"
for key in BindsTo After WantedBy; do
  grep -qE "^$key=(.* )?dev-%i\.device( |$)" "$template" || fail "$key= does not name dev-%i.device"
done

for device in /dev/ttyUSB0 /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K5Z3B-if00-port0; do
  # The header's recipe: the path below /dev, escaped.
  instance_unit=$(systemd-escape --template=trelmo-publish@.service "${device#/dev/}")
  instance=${instance_unit#trelmo-publish@}
  instance=${instance%.service}
  port="/dev/$(systemd-escape --unescape "$instance")"
  [[ "$port" == "$device" ]] || fail "$instance_unit opens $port, not $device"
  device_unit=$(systemd-escape --path --suffix=device "$device")
  [[ "dev-$instance.device" == "$device_unit" ]] || fail "$instance_unit binds to dev-$instance.device, not $device_unit"

  cp "$template" "$work/$instance_unit"
  systemd-analyze verify --man=no "$work/$instance_unit" || fail "systemd-analyze verify refuses $instance_unit"

  systemctl --root="$root" enable "$instance_unit" >/dev/null 2>&1 || fail "systemctl enable $instance_unit failed"
  [[ -L "$root/etc/systemd/system/$device_unit.wants/$instance_unit" ]] ||
    fail "enabled, $instance_unit is not wanted by $device_unit: a re-plugged adapter would not start it"

  rating=$(systemd-analyze security --offline=true --no-pager "$work/$instance_unit" |
    sed -n 's/^→ Overall exposure level for .*: \([0-9.]*\) .*/\1/p')
  [[ -n "$rating" ]] || fail "systemd-analyze security gave no rating for $instance_unit"
  awk -v rating="$rating" -v limit="$limit" 'BEGIN { exit !(rating <= limit) }' ||
    fail "$instance_unit is rated $rating by systemd-analyze security, more exposed than $limit"
  echo "check-publish-unit: $instance_unit opens $port, bound to and wanted by $device_unit; exposure $rating"
done
