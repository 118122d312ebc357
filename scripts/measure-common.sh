# Sourced by the measure scripts (measure-idle.sh, measure-running-test.sh, measure-end.sh,
# measure-startup.sh, count-idle-instructions.sh, probe-idle-wakeups.sh): the checks of their arguments and builds, their temporary output folder and the
# medians of scripts/measure-workstation.sh's lines. Not a program of its own.

# need_count NAME VALUE: stops (exit 2) unless VALUE is a whole number above 0.
need_count() {
  case "$2" in
    '' | *[!0-9]*) ;;
    *) [ "$((10#$2))" -gt 0 ] && return ;;
  esac
  echo "$1 must be a whole number above 0" >&2
  exit 2
}

# need_built PROGRAM...: stops unless every PROGRAM is an executable file.
need_built() {
  local built
  for built in "$@"; do
    [ -x "$built" ] || { echo "build it first (see README): $built" >&2; exit 1; }
  done
}

# watched_idle_program DEFAULT_SECONDS [SECONDS] [WARMUP]: the set-up of a script that watches one idle
# program on a virtual display for SECONDS (DEFAULT_SECONDS unless given) after WARMUP seconds (40 unless
# given). Sets $seconds, $warmup and $program ($MEASURE_PROGRAM, build/app/spirometer unless set),
# checked; checks the virtual display's tools, attaches spiro100 unless $SPIROMETER_SIMULATOR is set (empty:
# no device) and makes the work folder ($work). The caller sources scripts/virtual-display.sh first and
# shifts its first two parameters away itself.
watched_idle_program() {
  seconds="${2:-$1}"
  warmup="${3:-40}"
  need_count SECONDS "$seconds"
  need_count WARMUP "$warmup"
  program="$(realpath -m "${MEASURE_PROGRAM:-build/app/spirometer}")"
  need_built "$program"
  need_tools "xvfb xauth" xvfb-run
  export SPIROMETER_SIMULATOR="${SPIROMETER_SIMULATOR-spiro100}"
  make_work_folder
}

# Sets $out, a temporary folder removed when the script exits.
make_output_folder() {
  out="$(mktemp -d)"
  trap 'rm -rf "$out"' EXIT
}

# load_average: the load average of the last minute.
load_average() {
  cut -d' ' -f1 /proc/loadavg
}

# median_after_first_step FILE [COLUMN]: the median of COLUMN (2, the processor time, unless given) of
# scripts/measure-workstation.sh's output in FILE, its header and first step left out; nan without steps.
median_after_first_step() {
  tail -n +3 "$1" | awk -v c="${2:-2}" '{ print $c }' | sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "nan"; exit }
    if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
