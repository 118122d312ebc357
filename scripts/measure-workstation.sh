#!/usr/bin/env bash
# Runs the built workstation on a virtual display for a given time and prints, every minute, the CPU it
# used in that minute (percent of one core), its resident memory and how often its threads woke, all read
# from /proc. The CPU is the scheduler's own count of time on a core (schedstat, nanoseconds, all threads):
# the clock-tick count of /proc/PID/stat charges whole ticks and misjudges a program that wakes briefly
# many times a second.
#   bash scripts/measure-workstation.sh MINUTES [program parameters...]
# The attached devices come from $SPIROMETER_SIMULATOR as for the program itself (for example
# SPIROMETER_SIMULATOR=spiro100,climate); unset, no device is attached (a machine without spirometers).
# $MEASURE_INTERVAL sets the seconds between lines (60 unless set). $MEASURE_KEYS, when set, holds xdotool
# commands (package xdotool) run once the program has started, for example "key p" to start a test.
# $MEASURE_PROGRAM names another build of the program (build/app/spirometer unless set). The program uses
# $SPIROMETER_HOME when it is set, else a fresh temporary data folder.
# Needs the Debian packages xvfb xauth. Output, one line a minute:
#   minute  cpu_percent_of_one_core  rss_kb  wakeups_per_second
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
. scripts/virtual-display.sh
need_tools "xvfb xauth" xvfb-run
need_xdotool_for "${MEASURE_KEYS:-}"

make_work_folder
export MEASURE_MINUTES="$minutes" MEASURE_INTERVAL="$interval"

# Inside the virtual display: $1 program, then its parameters.
on_virtual_display bash -c '
  program="$1"
  shift
  "$program" "$@" &
  app=$!
  cpu_of() { cat /proc/$app/task/*/schedstat 2>/dev/null | awk "{ n += \$1 } END { printf \"%.0f\", n }"; }
  wakes_of() { cat /proc/$app/task/*/status 2>/dev/null | awk "/^voluntary_ctxt_switches:/ { n += \$2 } END { print n }"; }
  rss_of() { awk "/^VmRSS:/ { print \$2 }" "/proc/$app/status"; }
  if [ -n "${MEASURE_KEYS:-}" ]; then
    sleep 5
    printf "%s\n" "$MEASURE_KEYS" | xdotool - || true
  fi
  echo "minute cpu_percent_of_one_core rss_kb wakeups_per_second"
  steps=$(( MEASURE_MINUTES * 60 / MEASURE_INTERVAL ))
  previous=$(cpu_of)
  previous_wakes=$(wakes_of)
  started=$(date +%s.%N)
  last=$started
  for ((i = 1; i <= steps; i++)); do
    sleep "$MEASURE_INTERVAL"
    kill -0 "$app" 2>/dev/null || { echo "the program ended" >&2; exit 1; }
    now=$(date +%s.%N)
    used=$(cpu_of)
    wakes=$(wakes_of)
    awk -v used="$used" -v previous="$previous" -v now="$now" -v last="$last" -v started="$started" \
        -v rss="$(rss_of)" -v wakes="$wakes" -v previous_wakes="$previous_wakes" \
        "BEGIN { printf \"%.1f %.2f %d %.0f\n\", (now - started) / 60, 100 * (used - previous) / 1e9 / (now - last), rss, (wakes - previous_wakes) / (now - last) }"
    previous=$used
    previous_wakes=$wakes
    last=$now
  done
  kill "$app"
  wait "$app" 2>/dev/null || true
' measure "$program" "$@"
