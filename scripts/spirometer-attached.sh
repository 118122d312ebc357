#!/usr/bin/env bash
# Exits 0 when a spirometer is plugged in, 1 otherwise. A spirometer is a hidraw node whose USB device's
# product string is one of the names the program recognises a spirometer by (the arrival table of
# device/identification.cpp; the udev rule platform/hid/70-spirometer.rules matches the same names), as the
# program's hidraw enumeration reads it. The argument is the folder of the hidraw nodes (/sys/class/hidraw).
set -uo pipefail
folder="${1:-/sys/class/hidraw}"
for node in "$folder"/hidraw*; do
  [ -e "$node/device" ] || continue
  dir="$(readlink -f "$node/device")"
  # The product string is the USB device's, a few folders above the HID interface.
  while [ -n "$dir" ] && [ "$dir" != / ] && [ ! -f "$dir/product" ]; do dir="$(dirname "$dir")"; done
  [ -f "$dir/product" ] || continue
  product="$(cat "$dir/product" 2>/dev/null)" || continue
  case "$product" in
    "?" | "Bre Vix Spirometer" | "Brevix Spirometer" | "Bre Vix Spirometer Ver4" | "Brevix Spirometer Ver4" | \
    "Bre Vix Spirometer Ver5" | "Brevix Spirometer Ver5" | "Cumbra spiro mobile" | "Cumbra spiro 100" | \
    "Cumbra spiro 110" | "Cumbra spiro 200" | "Cumbra spiro 300" | "Orvo Radio Spirometer" | \
    "Fluvane Spirometer" | "Orvo Spirometer" | "Orvo300 Spirometer" | "Fluvane spirometer")
      exit 0 ;;
  esac
done
exit 1
