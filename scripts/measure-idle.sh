#!/usr/bin/env bash
# Idle with a spirometer attached, side by side with its bare baseline: in each run the program (spiro100,
# no test) and the bare timers of a workstation with a spirometer (`spiro_bare_timers --spirometer`,
# bench/baseline/bare_timers.cpp: the same timers, each doing nothing) run at once on virtual displays, each
# pinned to a core of its own; the cores are swapped every other run. Each is measured every 20 s by
# scripts/measure-workstation.sh; the first step (start-up) is left out. Per run it prints the median
# processor time of each (percent of one core), the ratio, the difference in points of a core, the median
# wakeups a second, the resident memory and the load average at the start and the end. At the end: min /
# median / max of the runs' ratios and their geometric mean, in which each core's own speed cancels out when
# the number of runs is even (each program as often on each core).
#   bash scripts/measure-idle.sh [RUNS] [MINUTES]      (4 runs of 3 minutes unless given)
# $MEASURE_PROGRAM and $MEASURE_BARE name the builds (build/app/spirometer and
# build/bench/spiro_bare_timers unless set); $MEASURE_BEFORE may name a third program, another build of
# the workstation (the code before a change), run at the same time and compared with the same bare timers.
# $MEASURE_CORES: the cores, one per program in turn, shifted by one every run ("6 7" unless set; with three
# programs on two cores two of them share one). Needs xvfb and xauth, as scripts/measure-workstation.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/measure-common.sh

runs="${1:-4}"
minutes="${2:-3}"
need_count RUNS "$runs"
need_count MINUTES "$minutes"
program="$(realpath -m "${MEASURE_PROGRAM:-build/app/spirometer}")"
bare="$(realpath -m "${MEASURE_BARE:-build/bench/spiro_bare_timers}")"
before=""
[ -n "${MEASURE_BEFORE:-}" ] && before="$(realpath -m "$MEASURE_BEFORE")"
need_built "$program" "$bare" ${before:+"$before"}
read -r -a cores <<<"${MEASURE_CORES:-6 7}"
((${#cores[@]} > 0)) || { echo "MEASURE_CORES names no core" >&2; exit 2; }
make_output_folder

names=(program bare)
[ -n "$before" ] && names+=(before)

measure() {  # measure NAME CORE: that program for the run's minutes, its lines in $out/NAME
  local built="$program" parameters=() simulator=spiro100
  case "$1" in
    bare) built="$bare" parameters=(--spirometer) simulator="" ;;
    before) built="$before" ;;
  esac
  SPIROMETER_SIMULATOR="$simulator" MEASURE_PROGRAM="$built" MEASURE_INTERVAL=20 \
    taskset -c "$2" bash scripts/measure-workstation.sh "$minutes" "${parameters[@]}" >"$out/$1" 2>/dev/null
}

for ((run = 1; run <= runs; run++)); do
  load="$(load_average)"
  placed=""
  for ((i = 0; i < ${#names[@]}; i++)); do
    core="${cores[(i + run - 1) % ${#cores[@]}]}"
    placed+=" ${names[i]} on $core"
    measure "${names[i]}" "$core" &
    sleep 3  # the virtual displays pick their numbers one after the other
  done
  wait
  bare_cpu="$(median_after_first_step "$out/bare")"
  for name in "${names[@]}"; do
    [ "$name" = bare ] && continue
    awk -v run="$run" -v name="$name" -v p="$(median_after_first_step "$out/$name")" -v b="$bare_cpu" \
      -v pw="$(median_after_first_step "$out/$name" 4)" -v bw="$(median_after_first_step "$out/bare" 4)" \
      -v rss="$(median_after_first_step "$out/$name" 3)" \
      'BEGIN { printf "run %d %-8s %5.2f %% against %5.2f %% for the bare timers: %.2fx, %+.2f points;" \
                      " wakeups %s / %s a second; %d kB\n",
                      run, name, p, b, (b > 0 ? p / b : 0), p - b, pw, bw, rss }' |
      tee -a "$out/ratios"
  done
  echo "run $run:$placed; load average $load to $(load_average)"
done
for name in "${names[@]}"; do
  [ "$name" = bare ] && continue
  grep " $name " "$out/ratios" | sed -E 's/.*: ([0-9.]+)x,.*/\1/' | sort -g |
    awk -v name="$name" '{ v[NR] = $1 } END {
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      for (i = 1; i <= NR; ++i) g += log(v[i])
      printf "%-8s against the bare timers, %d runs: min %.2fx, median %.2fx, max %.2fx,",
             name, NR, v[1], m, v[NR]
      printf " geometric mean %.2fx\n", exp(g / NR) }'
done
