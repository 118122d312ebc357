#!/usr/bin/env bash
# scripts/screenshot.sh prints the picture's path and exits 0 only when the picture was written; a picture
# that cannot be written (its folder does not exist) gives a message and exit status 1, and no path.
#   screenshot_script_test.sh SCRIPT PROGRAM
# Exit status 77: the virtual display's tools are not installed.
set -uo pipefail
script="$1"
program="$2"
for tool in xvfb-run xauth twm /usr/bin/import /usr/bin/convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SCREENSHOT_PROGRAM="$program" SPIROMETER_HOME="$work/home"
failed=0

out="$(bash "$script" "$work/shot.png" 1 2>"$work/err")"
status=$?
if [ "$status" -ne 0 ] || [ "$out" != "$work/shot.png" ] || [ ! -s "$work/shot.png" ]; then
  echo "FAIL: a written picture: status $status, printed '$out'"; cat "$work/err"; failed=1
fi

out="$(bash "$script" "$work/no-such-folder/shot.png" 1 2>"$work/err")"
status=$?
if [ "$status" -ne 1 ] || [ -n "$out" ] || ! grep -q "no picture was written to $work/no-such-folder/shot.png" "$work/err"; then
  echo "FAIL: a picture that cannot be written: status $status, printed '$out'"; cat "$work/err"; failed=1
fi
exit "$failed"
