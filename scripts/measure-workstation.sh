#!/usr/bin/env bash
# Runs the built workstation on a virtual display for a given time and prints, every minute, the CPU it
# used in that minute (percent of one core) and its resident memory, both read from /proc.
#   bash scripts/measure-workstation.sh MINUTES [program parameters...]
# The attached devices come from $SPIROMETER_SIMULATOR as for the program itself (for example
# SPIROMETER_SIMULATOR=spiro100,climate); unset, no device is attached (a machine without spirometers).
# $MEASURE_INTERVAL sets the seconds between lines (60 unless set). $MEASURE_KEYS, when set, holds xdotool
# commands (package xdotool) run once the program has started, for example "key p" to start a test.
# $MEASURE_PROGRAM names another build of the program (build/app/spirometer unless set). The program uses
# $SPIROMETER_HOME when it is set, else a fresh temporary data folder.
# Needs the Debian packages xvfb xauth. Output, one line a minute:
#   minute  cpu_percent_of_one_core  rss_kb
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:?usage: measure-workstation.sh MINUTES [program parameters...]}"
shift
case "$minutes" in
  '' | *[!0-9]*) echo "MINUTES must be a whole number" >&2; exit 2 ;;
esac
interval="${MEASURE_INTERVAL:-60}"
case "$interval" in
  '' | *[!0-9]* | 0) echo "MEASURE_INTERVAL must be a whole number of seconds above 0" >&2; exit 2 ;;
esac
program="$(realpath -m "${MEASURE_PROGRAM:-build/app/spirometer}")"
[ -x "$program" ] || { echo "build the program first (see README): $program" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "missing xvfb-run: apt-get install xvfb xauth" >&2; exit 1; }
if [ -n "${MEASURE_KEYS:-}" ] && ! command -v xdotool >/dev/null; then
  echo "missing xdotool: apt-get install xdotool" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SPIROMETER_HOME="${SPIROMETER_HOME:-$work/spirometer}"
export MEASURE_MINUTES="$minutes" MEASURE_INTERVAL="$interval"

# Inside the virtual display: $1 program, then its parameters.
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  program="$1"
  shift
  "$program" "$@" &
  app=$!
  ticks=$(getconf CLK_TCK)
  cpu_of() { awk "{ print \$14 + \$15 }" "/proc/$app/stat"; }
  rss_of() { awk "/^VmRSS:/ { print \$2 }" "/proc/$app/status"; }
  if [ -n "${MEASURE_KEYS:-}" ]; then
    sleep 5
    printf "%s\n" "$MEASURE_KEYS" | xdotool - || true
  fi
  echo "minute cpu_percent_of_one_core rss_kb"
  steps=$(( MEASURE_MINUTES * 60 / MEASURE_INTERVAL ))
  previous=$(cpu_of)
  started=$(date +%s.%N)
  last=$started
  for ((i = 1; i <= steps; i++)); do
    sleep "$MEASURE_INTERVAL"
    kill -0 "$app" 2>/dev/null || { echo "the program ended" >&2; exit 1; }
    now=$(date +%s.%N)
    used=$(cpu_of)
    awk -v used="$used" -v previous="$previous" -v ticks="$ticks" -v now="$now" -v last="$last" \
        -v started="$started" -v rss="$(rss_of)" \
        "BEGIN { printf \"%.1f %.2f %d\n\", (now - started) / 60, 100 * (used - previous) / ticks / (now - last), rss }"
    previous=$used
    last=$now
  done
  kill "$app"
  wait "$app" 2>/dev/null || true
' measure "$program" "$@"
