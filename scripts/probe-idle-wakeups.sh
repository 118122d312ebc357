#!/usr/bin/env bash
# What one wakeup of an idle program costs beyond its instructions, read from /proc: the program runs on a
# virtual display (by default the workstation with spiro100 attached); after WARMUP seconds (by then a
# thread of Qt's pool that start-up used has ended) it is watched for SECONDS. Prints: wakeups a second,
# processor time a wakeup (the scheduler's own count, schedstat, all threads), its split into user and
# system time (the clock-tick counts of /proc/PID/stat: coarse, read them over a minute or more),
# involuntary switches and minor page faults a second, the threads and the open file descriptors. Then
# the memory pages it touches in short windows of about one wakeup (the accessed bits, cleared through
# /proc/PID/clear_refs and read back from smaps; run it as the program's owner), median of 40 windows, by
# mapping: its own code, its heap, other private memory, and the shared libraries (a library page counts
# as touched when any process touched it, so that column reads high). On this virtual machine each page
# touched after a wakeup costs a cold address translation, so the pages a wakeup touches weigh more than
# its instructions.
#   bash scripts/probe-idle-wakeups.sh [SECONDS] [WARMUP] [program parameters...]   (60 and 40 unless given)
# $MEASURE_PROGRAM names the program (build/app/spirometer unless set), for example
# build/bench/spiro_bare_timers with the parameter --spirometer and SPIROMETER_SIMULATOR= (empty).
# Pin it with taskset -c N. Needs xvfb and xauth.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/measure-common.sh
. scripts/virtual-display.sh

watched_idle_program 60 "$@"
shift $(($# < 2 ? $# : 2))
export MEASURE_SECONDS="$seconds" MEASURE_WARMUP="$warmup"

on_virtual_display bash -c '
  program="$1"
  shift
  "$program" "$@" >/dev/null 2>&1 &
  app=$!
  sleep "$MEASURE_WARMUP"
  # Run ns and switches summed over the threads; user and system ticks and minor faults of the process.
  counters() {
    cat /proc/$app/task/*/schedstat | awk "{ r += \$1 } END { printf \"%.0f \", r }"
    sed "s/.*) //" "/proc/$app/stat" | cut -d" " -f8,12,13 | tr "\n" " "
    cat /proc/$app/task/*/status | awk "/^voluntary_ctxt_switches:/ { v += \$2 }
                                        /^nonvoluntary_ctxt_switches:/ { n += \$2 } END { print v, n }"
  }
  start=$(date +%s.%N)
  first=$(counters)
  sleep "$MEASURE_SECONDS"
  last=$(counters)
  end=$(date +%s.%N)
  threads=$(ls /proc/$app/task | wc -l)
  fds=$(ls /proc/$app/fd | wc -l)
  awk -v a="$first" -v b="$last" -v t="$(echo "$end - $start" | bc)" -v hz="$(getconf CLK_TCK)" \
      -v threads="$threads" -v fds="$fds" "BEGIN {
    split(a, x, \" \"); split(b, y, \" \")
    w = (y[5] - x[5]) / t
    printf \"wakeups %.1f a second; processor %.3f %% of a core, %.1f us a wakeup\n\",
           w, 100 * (y[1] - x[1]) / 1e9 / t, (y[1] - x[1]) / 1e3 / t / w
    printf \"user %.1f us, system %.1f us a wakeup (clock ticks); \",
           (y[3] - x[3]) / hz * 1e6 / t / w, (y[4] - x[4]) / hz * 1e6 / t / w
    printf \"involuntary switches %.2f, minor faults %.2f a second\n\", (y[6] - x[6]) / t, (y[2] - x[2]) / t
    printf \"threads %d, open file descriptors %d\n\", threads, fds }"
  # Pages touched in windows of about one wakeup, by mapping.
  for ((i = 0; i < 40; i++)); do
    echo 1 >"/proc/$app/clear_refs"
    sleep 0.004
    awk -v own="$program" "
      /^[0-9a-f]+-[0-9a-f]+ / {
        kind = \"libraries\"
        if (NF < 6 || substr(\$6, 1, 1) == \"[\") kind = \"private\"
        if (\$6 == \"[heap]\") kind = \"heap\"
        if (\$6 == own) kind = (\$2 ~ /x/) ? \"code\" : \"private\"
      }
      /^Referenced:/ { n[kind] += \$2 / 4 }
      END { print n[\"code\"] + 0, n[\"heap\"] + 0, n[\"private\"] + 0, n[\"libraries\"] + 0 }
    " "/proc/$app/smaps"
    sleep 0.05
  done | awk "{ for (c = 1; c <= 4; ++c) v[c, NR] = \$c } END {
    split(\"own code,heap,other private,libraries\", name, \",\")
    printf \"pages touched in about one wakeup (median of %d windows):\", NR
    for (c = 1; c <= 4; ++c) {
      m = 0; for (i = 1; i <= NR; ++i) a[i] = v[c, i]
      for (i = 1; i <= NR; ++i)
        for (j = i + 1; j <= NR; ++j) if (a[j] < a[i]) { s = a[i]; a[i] = a[j]; a[j] = s }
      printf \" %s %d%s\", name[c], a[int((NR + 1) / 2)], (c < 4 ? \",\" : \"\n\")
    } }"
  kill "$app"
  wait "$app" 2>/dev/null || true
' probe "$program" "$@"
