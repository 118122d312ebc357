#!/usr/bin/env bash
# The patient list with the index in line, side by side with another build of the benchmarks: the two
# benchmark programs run alternately RUNS times on one core, each run the list of 100, 1,000 and 10,000
# consultations and the bare header reads beside it, five repetitions ($MEASURE_REPETITIONS if set). Prints
# each run's medians of processor time (ms) with the least repetition beside them (other work on the core
# only adds time), microseconds a consultation (median), and the load average before and after.
#   MEASURE_BASELINE=/path/to/other/spiro_bench bash scripts/measure-patient-list.sh [RUNS] [CORE]
# RUNS is 3 and CORE 2 unless given; $MEASURE_PROGRAM names the build measured (build/bench/spiro_bench
# unless set). Without $MEASURE_BASELINE only the program runs.
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${1:-3}"
core="${2:-2}"
repetitions="${MEASURE_REPETITIONS:-5}"
case "$runs$core$repetitions" in
  '' | *[!0-9]*) echo "RUNS, CORE and MEASURE_REPETITIONS must be whole numbers" >&2; exit 2 ;;
esac
program="$(realpath -m "${MEASURE_PROGRAM:-build/bench/spiro_bench}")"
builds=("$program")
[ -n "${MEASURE_BASELINE:-}" ] && builds+=("$(realpath -m "$MEASURE_BASELINE")")
for built in "${builds[@]}"; do
  [ -x "$built" ] || { echo "build it first (see README): $built" >&2; exit 1; }
done

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
  for built in "${builds[@]}"; do
    echo "run $run: $built"
    QT_QPA_PLATFORM=offscreen taskset -c "$core" "$built" \
      --benchmark_filter='BM_BareHeaderReads|BM_PatientListIndexInLine' \
      --benchmark_repetitions="$repetitions" 2>/dev/null |
      awk '/^BM_/ { split($1, name, "/"); n = name[2] + 0; key = name[1] " " n;
                    if ($1 !~ /_(mean|median|stddev|cv)$/) {
                      if (!(key in least) || $4 < least[key]) least[key] = $4; next }
                    if ($1 !~ /_median$/) next;
                    printf "  %-30s %6d  processor %9.3f ms (min %9.3f)  %6.2f us a consultation\n",
                           name[1], n, $4, least[key], $4 * 1000 / n }'
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
