#!/usr/bin/env bash
# A running test at 335 Hz (spiro100) against the idle program, side by side: in each run the program runs
# a test (P pressed until the spirometer is ready; the test ends itself at 20,000 samples, about a minute) while
# a second copy of the same build stays idle with the same spirometer attached, both on virtual displays and
# pinned to the same two cores: on this virtual machine a core's speed moves from core to core and minute to
# minute by more than the test's cost, and two copies sharing cores meet the same speed (neither uses more
# than a few percent of one). Both are measured every 10 s by scripts/measure-workstation.sh over the same
# minute (from about 35 s after start-up; the idle copy starts 3 s after the running one, so that their
# virtual displays do not collide); the first step is left out.
# Per run it prints the median processor time of each (percent of one core), their
# ratio and the load average; with $MEASURE_BEFORE (another build, the code before a change) each run is
# followed by the same pair of that build.
#   bash scripts/measure-running-test.sh RUNS
# $MEASURE_PROGRAM: the build measured (build/app/spirometer unless set). $MEASURE_CORES: the taskset
# core list (2,3 unless set); $MEASURE_IDLE_CORES gives the idle copy cores of its own (then the two lists
# are swapped every other run). Needs xvfb, xauth and xdotool.
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/measure-common.sh

runs="${1:-3}"
need_count RUNS "$runs"
program="${MEASURE_PROGRAM:-build/app/spirometer}"
before="${MEASURE_BEFORE:-}"
make_output_folder

# P starts the test once the spirometer is negotiated, about 15 s after start-up on a quiet machine and later
# under load; before that it is refused, and during the test a second P changes nothing. So P is pressed
# every 2 s from 20 s to 33 s after start-up, the pointer moved into the window first (keys go to the window
# under it). The test ends by itself about 63 s after P, inside the measured minute, and End's probe line
# shows that it ran.
# The idle copy waits as long without a key, so that both are measured over the same minute.
start_keys=$'sleep 15\nmousemove 600 300\nsleep 0.5\nmousemove 640 300'
wait_keys="$start_keys"
for ((i = 0; i < 7; i++)); do
  start_keys+=$'\nkey p\nsleep 2'
  wait_keys+=$'\nsleep 2'
done

pair() {  # pair PROGRAM LABEL RUNNING_CORES IDLE_CORES
  local load
  load="$(load_average)"
  SPIROMETER_PROBE_END=1 SPIROMETER_SIMULATOR=spiro100 MEASURE_PROGRAM="$1" MEASURE_INTERVAL=10 \
    MEASURE_KEYS="$start_keys" \
    taskset -c "$3" bash scripts/measure-workstation.sh 1 >"$out/running" 2>"$out/running.err" &
  # The virtual displays pick their numbers one after the other: started together, both copies can pick the
  # same free number and one loses its display. The idle copy's minute starts 3 s later, within a step.
  sleep 3
  SPIROMETER_SIMULATOR=spiro100 MEASURE_PROGRAM="$1" MEASURE_INTERVAL=10 MEASURE_KEYS="$wait_keys" \
    taskset -c "$4" bash scripts/measure-workstation.sh 1 >"$out/idle" 2>/dev/null
  wait
  local running idle ran=""
  # The test's End, at its sample limit, writes the End probe's line: without it the test did not run
  # through the measured minute, and the run says so.
  grep -q 'End probe' "$out/running.err" || ran="  NO TEST ENDED: not a running test"
  running="$(median_after_first_step "$out/running")"
  idle="$(median_after_first_step "$out/idle")"
  awk -v l="$2" -v r="$running" -v i="$idle" -v a="$load" -v b="$(load_average)" \
    -v c="$3" -v ran="$ran" 'BEGIN {
      printf "%-8s running %5.2f %%  idle %5.2f %%  %.2fx  (+%.2f points; running on %s, load %s to %s)%s\n",
        l, r, i, (i > 0 ? r / i : 0), r - i, c, a, b, ran }'
}

cores="${MEASURE_CORES:-2,3}"
idle_cores="${MEASURE_IDLE_CORES:-$cores}"
for ((n = 1; n <= runs; n++)); do
  if ((n % 2)); then c1="$cores" c2="$idle_cores"; else c1="$idle_cores" c2="$cores"; fi
  pair "$program" program "$c1" "$c2"
  if [ -n "$before" ]; then pair "$before" before "$c1" "$c2"; fi
done
