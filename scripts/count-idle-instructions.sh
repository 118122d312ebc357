#!/usr/bin/env bash
# The instructions an idle program runs in user space, counted by valgrind's callgrind: steadier than its
# processor time, which the machine's load moves. The program (by default the workstation with spiro100
# attached) runs on a virtual display under callgrind; after WARMUP seconds the count starts from zero and
# after SECONDS more it is written out. Prints the instructions, the wakeups of the event loop and the
# acquisition ticks counted (callgrind slows the program, so compare programs by instructions a wakeup).
#   bash scripts/count-idle-instructions.sh [SECONDS] [WARMUP] [program parameters...]
# (SECONDS 30 and WARMUP 40 unless given).
# $MEASURE_PROGRAM names the program (build/app/spirometer unless set), for example
# build/bench/spiro_bare_timers with the parameter --spirometer. Needs valgrind, xvfb and xauth.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/measure-common.sh
. scripts/virtual-display.sh

watched_idle_program 30 "$@"
shift $(($# < 2 ? $# : 2))
need_tools "valgrind" valgrind callgrind_control callgrind_annotate
export MEASURE_OUT="$work/callgrind.out" MEASURE_SECONDS="$seconds" MEASURE_WARMUP="$warmup"

on_virtual_display bash -c '
  valgrind --tool=callgrind --callgrind-out-file="$MEASURE_OUT" "$@" >/dev/null 2>&1 &
  app=$!
  sleep "$MEASURE_WARMUP"
  callgrind_control -z "$app" >/dev/null 2>&1
  sleep "$MEASURE_SECONDS"
  callgrind_control -d "$app" >/dev/null 2>&1
  sleep 2
  kill "$app"
  wait "$app" 2>/dev/null || true
' measure "$program" "$@"

counted="$MEASURE_OUT.1"
[ -s "$counted" ] || { echo "callgrind wrote no count" >&2; exit 1; }
# calls=N lines follow the callee they count: sum them per callee name.
calls_to() {
  awk -v name="$1" '
    /^fn=/ || /^cfn=/ {
      if (match($0, /^c?fn=\([0-9]+\)/)) {
        id = substr($0, RSTART, RLENGTH); sub(/^c?fn=/, "", id)
        rest = substr($0, RLENGTH + 1); if (rest != "") names[id] = rest
      }
      callee = ($0 ~ /^cfn=/) ? names[id] : ""
    }
    /^calls=/ && index(callee, name) { split($0, c, /[= ]/); n += c[2] }
    END { print n + 0 }' "$counted"
}
instructions="$(awk '/^summary:/ { print $2 }' "$counted")"
wakeups="$(calls_to g_main_context_iteration)"
ticks="$(calls_to 'DeviceWiring::acquisition_tick()')"
awk -v i="$instructions" -v w="$wakeups" -v t="$ticks" -v s="$seconds" 'BEGIN {
  printf "%d instructions in %d s: %d wakeups (%.0f instructions a wakeup), %d acquisition ticks\n",
         i, s, w, (w > 0 ? i / w : 0), t }'
