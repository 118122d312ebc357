#!/usr/bin/env bash
# Starts the built workstation on a virtual display with a small window manager (so that window captions
# show), waits, and saves a picture of the screen.
#   bash scripts/screenshot.sh [picture.png] [seconds to wait] [program parameters...]
# Needs the Debian packages xvfb xauth twm xfonts-base imagemagick (scripts/install-deps.sh run).
# The program uses $SPIROMETER_HOME when it is set, else a fresh temporary data folder. As the run command
# (scripts/run-workstation.sh) starts it, it starts with the simulated spirometer spiro100 when no
# spirometer is plugged in and $SPIROMETER_SIMULATOR is not set (set, even empty, it is left as it is).
# $SCREENSHOT_XDOTOOL, when set, holds xdotool commands, one a line (package xdotool), run after the wait
# and before the picture, to open a window or a page first; for example the Toolbox button opens Settings:
#   SCREENSHOT_XDOTOOL="mousemove 86 703 click 1" bash scripts/screenshot.sh settings.png 17
set -euo pipefail
cd "$(dirname "$0")/.."

out="$(realpath -m "${1:-shot.png}")"
# A picture left from an earlier run must not pass for this run's.
rm -f "$out" 2>/dev/null || true
seconds="${2:-3}"
shift $(( $# > 2 ? 2 : $# ))

. scripts/virtual-display.sh
need_tools "xvfb xauth twm xfonts-base imagemagick" xvfb-run twm /usr/bin/import /usr/bin/convert
# $SCREENSHOT_PROGRAM (an installed program, say), else the test build's program (build/), else the run
# command's (build-release/).
program=""
for candidate in "${SCREENSHOT_PROGRAM:-}" build/app/spirometer build-release/app/spirometer; do
  [ -n "$candidate" ] && [ -x "$candidate" ] && { program="$(realpath "$candidate")"; break; }
done
[ -n "$program" ] || { echo "build the program first (see README)" >&2; exit 1; }
need_xdotool_for "${SCREENSHOT_XDOTOOL:-}"
if [ -z "${SPIROMETER_SIMULATOR+set}" ] && ! bash scripts/spirometer-attached.sh; then
  export SPIROMETER_SIMULATOR=spiro100
fi

make_work_folder
printf '%s\n' 'TitleFont "fixed"' 'MenuFont "fixed"' 'IconFont "fixed"' 'ResizeFont "fixed"' \
  'IconManagerFont "fixed"' 'RandomPlacement' 'UsePPosition "on"' 'DecorateTransients' > "$work/twmrc"

# The picture is one GetImage of the whole root window (ImageMagick's import). Not xwd -root: Qt gives its
# windows a colormap of their own, so xwd rebuilds the screen window by window (its multi-colormap path),
# and there a window lying over another of the program's windows (a message box, the About window) comes
# out black.
# Inside: $1 window manager settings, $2 seconds, $3 picture, $4 program, then the program's parameters.
on_virtual_display sh -c '
  rc="$1" seconds="$2" picture="$3" program="$4"
  shift 4
  LC_ALL=C twm -f "$rc" >/dev/null 2>&1 &
  sleep 1
  "$program" "$@" &
  app=$!
  sleep "$seconds"
  if [ -n "${SCREENSHOT_XDOTOOL:-}" ]; then printf "%s\n" "$SCREENSHOT_XDOTOOL" | xdotool -; sleep 1; fi
  /usr/bin/import -window root "$picture"
  kill "$app"
' screenshot "$work/twmrc" "$seconds" "$out" "$program" "$@" || true
# The path is printed only for a picture that was written: a folder that cannot be written, a display that
# did not start or a picture that could not be taken ends with a message and exit status 1.
if [ ! -s "$out" ]; then
  echo "scripts/screenshot.sh: no picture was written to $out" >&2
  exit 1
fi
echo "$out"
