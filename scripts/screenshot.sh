#!/usr/bin/env bash
# Starts the built workstation on a virtual display with a small window manager (so that window captions
# show), waits, and saves a picture of the screen.
#   bash scripts/screenshot.sh [picture.png] [seconds to wait] [program parameters...]
# Needs the Debian packages xvfb xauth twm xfonts-base x11-apps imagemagick. The program uses
# $SPIROMETER_HOME when it is set, else a fresh temporary data folder.
set -euo pipefail
cd "$(dirname "$0")/.."

out="$(realpath -m "${1:-shot.png}")"
seconds="${2:-3}"
shift $(( $# > 2 ? 2 : $# ))

for tool in xvfb-run twm xwd /usr/bin/convert; do
  command -v "$tool" >/dev/null || {
    echo "missing $tool: apt-get install xvfb xauth twm xfonts-base x11-apps imagemagick" >&2
    exit 1
  }
done
[ -x build/app/spirometer ] || { echo "build the program first (see README)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SPIROMETER_HOME="${SPIROMETER_HOME:-$work/spirometer}"
printf '%s\n' 'TitleFont "fixed"' 'MenuFont "fixed"' 'IconFont "fixed"' 'ResizeFont "fixed"' \
  'IconManagerFont "fixed"' 'RandomPlacement' 'UsePPosition "on"' > "$work/twmrc"

# Inside: $1 window manager settings, $2 seconds, $3 picture, $4 program, then the program's parameters.
xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
  rc="$1" seconds="$2" picture="$3" program="$4"
  shift 4
  LC_ALL=C twm -f "$rc" >/dev/null 2>&1 &
  sleep 1
  "$program" "$@" &
  app=$!
  sleep "$seconds"
  xwd -root -silent | /usr/bin/convert xwd:- "$picture"
  kill "$app"
' screenshot "$work/twmrc" "$seconds" "$out" "$PWD/build/app/spirometer" "$@"
echo "$out"
