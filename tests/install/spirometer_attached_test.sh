#!/usr/bin/env bash
# scripts/spirometer-attached.sh, which the run command asks before it starts the simulated spirometer: on a
# hidraw folder laid out as sysfs lays it out (the node's device link to the HID interface, the USB product
# string a few folders above), every spirometer name of the program's arrival table counts as a spirometer,
# the climate device, the weather station and other HID devices do not, and an empty folder has none.
# Arguments: the script, device/identification.cpp.
set -euo pipefail
script="$1"
table="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0

# A hidraw folder holding one node whose USB device's product string is $1.
folder_with() {
  local root="$tmp/$RANDOM$RANDOM"
  local usb="$root/devices/pci0000:00/usb1/1-1"
  local hid="$usb/1-1:1.0/0003:0483:5750.0001"
  mkdir -p "$hid" "$root/class/hidraw0"
  printf '%s\n' "$1" >"$usb/product"
  ln -s "$hid" "$root/class/hidraw0/device"
  echo "$root/class"
}

expect() {  # expect STATUS PRODUCT
  local status=0
  bash "$script" "$(folder_with "$2")" || status=$?
  if [ "$status" -ne "$1" ]; then
    echo "FAIL: product \"$2\": exit $status, expected $1" >&2
    failures=$((failures + 1))
  fi
}

# Every name of the arrival table (the rows between kArrivalRows and the end of its list).
names="$(sed -n '/kArrivalRows\[\] = {/,/^};/p' "$table" | grep -o '{{"[^}]*}' | grep -o '"[^"]*"' | tr -d '"')"
count=0
while IFS= read -r name; do
  [ -n "$name" ] || continue
  expect 0 "$name"
  count=$((count + 1))
done <<<"$names"
if [ "$count" -lt 15 ]; then
  echo "FAIL: only $count spirometer names read from $table" >&2
  failures=$((failures + 1))
fi

for other in "Cumbra climate" "Weather Station" "USB Keyboard" "Cumbra spiro" "Orvo" ""; do
  expect 1 "$other"
done

mkdir -p "$tmp/empty"
if bash "$script" "$tmp/empty"; then
  echo "FAIL: an empty hidraw folder counts as a spirometer" >&2
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "ok: $count spirometer names recognised, other devices not"
