#!/bin/bash
# The program's start-up to the main window's first paint loads no image-format plugin: one such load makes
# Qt load all of them (and Qt Svg with them), a tenth of the start-up's libraries.
# Usage: startup_plugins_test.sh SPIROMETER
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SPIROMETER_HOME="$work/home" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
SPIROMETER_PROBE_STARTUP=quit QT_DEBUG_PLUGINS=1 timeout 60 "$program" >"$work/out" 2>"$work/err"
if ! grep -q "^Start-up probe: painted" "$work/err"; then
    echo "FAIL: the program wrote no start-up probe line:"
    sed 's/^/  | /' "$work/err" | tail -20
    exit 1
fi
before_paint=$(sed '/^Start-up probe: painted/q' "$work/err" | grep "imageformats/.*loaded library")
if [ -n "$before_paint" ]; then
    echo "FAIL: image-format plugins loaded before the first paint:"
    echo "$before_paint" | sed 's/^/  | /'
    exit 1
fi
exit 0
