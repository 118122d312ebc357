#!/usr/bin/env bash
# End of the longest test in the running program, side by side with another build: both programs run at
# once on virtual displays (spiro100, 335 Hz), each pinned to cores of its own, and start TESTS tests that
# end themselves at the 20,000-sample limit. Each program writes its End probe lines (SPIROMETER_PROBE_END,
# app/end_probe.h); the script prints them and, for each build, the min / median / max of the time from End
# to the painted main graph and to the end of End's own drawing, with the load average before and after.
#   bash scripts/measure-end.sh TESTS
# $MEASURE_PROGRAM (build/app/spirometer unless set) and $MEASURE_BASELINE (the other build; none: the
# program alone). $MEASURE_CORES and $MEASURE_BASELINE_CORES: taskset core lists (2,3 and 4,5 unless set).
# Needs xvfb, xauth and xdotool, as scripts/measure-workstation.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/measure-common.sh

tests="${1:-10}"
need_count TESTS "$tests"
program="${MEASURE_PROGRAM:-build/app/spirometer}"
baseline="${MEASURE_BASELINE:-}"
make_output_folder

# Each test runs about a minute; P starts the next once the last has ended. The first P is pressed every 2 s
# from 20 s to 33 s after start-up: P is refused until the spirometer is negotiated (about 15 s after start-up
# on a quiet machine, later under load), and changes nothing during a test. The pointer moves into the window
# first (keys go to the window under it).
keys=$'sleep 15\nmousemove 600 300\nsleep 0.5\nmousemove 640 300'
for ((i = 0; i < 7; i++)); do keys+=$'\nkey p\nsleep 2'; done
keys+=$'\nsleep 52'
for ((i = 1; i < tests; i++)); do keys+=$'\nkey p\nsleep 66'; done
# measure-workstation.sh runs the keys before its first minute: the tests are over when that minute starts.
minutes=1

run() {  # run CORES PROGRAM NAME
  SPIROMETER_PROBE_END=1 SPIROMETER_SIMULATOR=spiro100 MEASURE_PROGRAM="$2" MEASURE_KEYS="$keys" \
    taskset -c "$1" bash scripts/measure-workstation.sh "$minutes" >"$out/$3.log" 2>&1 || true
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
run "${MEASURE_CORES:-2,3}" "$program" program &
if [ -n "$baseline" ]; then
  sleep 3  # the virtual displays pick their numbers one after the other
  run "${MEASURE_BASELINE_CORES:-4,5}" "$baseline" baseline &
fi
wait
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# stats FILE: min / median / max of the numbers of FILE, one a line.
stats() {
  sort -n "$1" | awk '{ v[NR] = $1 } END {
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.1f / %.1f / %.1f", v[1], m, v[NR] }'
}

summary() {  # summary NAME: the probe lines, then min / median / max of the painted and drawn times
  grep 'End probe' "$out/$1.log" || true
  local count
  count=$(grep -c 'End probe' "$out/$1.log" || true)
  if [ "$count" = 0 ]; then echo "$1: no End probe line"; return; fi
  grep 'End probe' "$out/$1.log" | sed -E 's/.*painted ([0-9.]+) ms;.*/\1/' >"$out/$1.painted"
  grep 'End probe' "$out/$1.log" | sed -E 's/.*drawn ([0-9.]+) ms,.*/\1/' >"$out/$1.drawn"
  grep 'End probe' "$out/$1.log" | sed -E 's/.*processor [0-9.]+ ms, ([0-9.]+) ms.*/\1/' >"$out/$1.cpu"
  echo "$1, $count Ends (min / median / max): painted $(stats "$out/$1.painted") ms," \
    "drawn $(stats "$out/$1.drawn") ms, processor to the paint $(stats "$out/$1.cpu") ms"
}
summary program
[ -n "$baseline" ] && summary baseline
exit 0
