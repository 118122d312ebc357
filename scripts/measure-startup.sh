#!/usr/bin/env bash
# Measures start-up as the clinician sees it, side by side: the built workstation and the bare baseline (a
# Qt program that shows one empty window of the main window's size, bench/baseline/bare_window.cpp) are
# started alternately RUNS times on a virtual display, each until its first paint of its window (the
# start-up probe, $SPIROMETER_PROBE_STARTUP=quit, app/startup_probe.h). The time of a start is from the
# moment this script launches the program to the paint, by the wall clock. Prints min / median / max of
# each, the ratio of the medians and of the minimums, the median processor time of each up to the paint (all
# threads), and the load average.
#   bash scripts/measure-startup.sh [RUNS]      (RUNS 10 unless given)
# Both run with the same data folder, started once before the runs that count (the workstation's first start
# writes its settings and folders). $SPIROMETER_SIMULATOR attaches simulated devices as for the program
# itself; unset, none. $MEASURE_PROGRAM and $MEASURE_BASELINE name other builds (build/app/spirometer and
# build/bench/spiro_bare_window unless set). $MEASURE_BEFORE may name a third program, another build of the
# workstation (the code before a change): it is started in turn with the other two and summed up the same
# way. Needs the Debian packages xvfb xauth.
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/measure-common.sh

runs="${1:-10}"
need_count RUNS "$runs"
program="$(realpath -m "${MEASURE_PROGRAM:-build/app/spirometer}")"
baseline="$(realpath -m "${MEASURE_BASELINE:-build/bench/spiro_bare_window}")"
before=""
[ -n "${MEASURE_BEFORE:-}" ] && before="$(realpath -m "$MEASURE_BEFORE")"
need_built "$program" "$baseline" ${before:+"$before"}
. scripts/virtual-display.sh
need_tools "xvfb xauth" xvfb-run

make_work_folder
export MEASURE_RUNS="$runs"
# The workstation sends its pixels without shared memory (app/main.cpp); the baseline does the same.
export QT_XCB_NO_MITSHM=1

on_virtual_display bash -c '
  # One start of $1 until its first paint; prints the milliseconds from the launch to the paint and the
  # processor milliseconds.
  start_once() {
    local launched line painted processor
    launched=$(date +%s.%N)
    line=$(SPIROMETER_PROBE_STARTUP=quit timeout 60 "$1" 2>&1 >/dev/null | grep "^Start-up probe:" | head -n 1)
    [ -n "$line" ] || { echo "no start-up probe line from $1" >&2; exit 1; }
    painted=${line##*clock }
    processor=${line##*processor }
    processor=${processor%% ms*}
    awk -v a="$launched" -v b="$painted" -v c="$processor" "BEGIN { printf \"%.1f %s\n\", (b - a) * 1000, c }"
  }
  median() { sort -n | awk "{ t[NR] = \$1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }"; }
  summary() {  # name, then the times: min median max
    local name="$1"
    shift
    printf "%s\n" "$@" | sort -n | awk -v name="$name" "{ t[NR] = \$1 }
      END { m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
            printf \"%-12s min %7.1f  median %7.1f  max %7.1f ms\n\", name, t[1], m, t[NR] }"
  }
  start_once "$1" >/dev/null
  start_once "$2" >/dev/null
  [ -z "$3" ] || start_once "$3" >/dev/null
  program_times=()
  baseline_times=()
  before_times=()
  program_cpu=()
  baseline_cpu=()
  before_cpu=()
  for ((i = 1; i <= MEASURE_RUNS; i++)); do
    read -r wall cpu < <(start_once "$1")
    program_times+=("$wall")
    program_cpu+=("$cpu")
    read -r wall cpu < <(start_once "$2")
    baseline_times+=("$wall")
    baseline_cpu+=("$cpu")
    if [ -n "$3" ]; then
      read -r wall cpu < <(start_once "$3")
      before_times+=("$wall")
      before_cpu+=("$cpu")
    fi
  done
  p=$(summary workstation "${program_times[@]}")
  b=$(summary bare "${baseline_times[@]}")
  echo "$p"
  echo "$b"
  awk -v p="$p" -v b="$b" "BEGIN { split(p, x, \" +\"); split(b, y, \" +\");
    printf \"ratio        min %.2fx  median %.2fx\n\", x[3] / y[3], x[5] / y[5] }"
  pc=$(printf "%s\n" "${program_cpu[@]}" | median)
  bc=$(printf "%s\n" "${baseline_cpu[@]}" | median)
  awk -v p="$pc" -v b="$bc" "BEGIN { printf \"processor    median %.1f against %.1f ms: %.2fx\n\", p, b, p / b }"
  if [ -n "$3" ]; then
    o=$(summary before "${before_times[@]}")
    echo "$o"
    awk -v o="$o" -v b="$b" "BEGIN { split(o, x, \" +\"); split(b, y, \" +\");
      printf \"before/bare  min %.2fx  median %.2fx\n\", x[3] / y[3], x[5] / y[5] }"
    oc=$(printf "%s\n" "${before_cpu[@]}" | median)
    awk -v p="$oc" -v b="$bc" \
      "BEGIN { printf \"processor    before median %.1f against %.1f ms: %.2fx\n\", p, b, p / b }"
  fi
  echo "load average: $(awk "{ print \$1, \$2, \$3 }" /proc/loadavg)"
' measure "$program" "$baseline" "$before"
