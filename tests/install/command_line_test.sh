#!/bin/bash
# The program's command line as a practice system or a user gives it, run without a display.
# Usage: command_line_test.sh SPIROMETER
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SPIROMETER_HOME="$work/home"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
failures=0

# expect STATUS PATTERN LINES -- ARGS...: the exit status, a text the error output holds and how many lines
# it has at most (0: any number).
expect() {
    local status=$1 pattern=$2 lines=$3
    shift 4
    "$program" "$@" >"$work/out" 2>"$work/err"
    local got=$?
    local count
    # The warning a start as root gives (CI runs as root) is not one of the lines counted.
    count=$(grep -cv "^warning: the workstation runs as root" "$work/err")
    if [ "$got" != "$status" ] || ! grep -q -- "$pattern" "$work/err" ||
        { [ "$lines" != 0 ] && [ "$count" -gt "$lines" ]; }; then
        echo "FAIL: spirometer $*: status $got (expected $status), $count lines:"
        sed 's/^/  | /' "$work/err"
        failures=$((failures + 1))
    fi
}

# Qt's option inside the practice system's parameters: no abort, one line, exit 1.
expect 1 "cannot open a display (platform nothere)" 1 -- import -platform nothere results.txt flag.txt
# No display at all.
expect 1 "cannot open a display" 1 --
# An unknown option: the usage, exit 2, whether first or among the parameters.
expect 2 "unknown option --bogus" 0 -- --bogus
expect 2 "Usage:" 0 -- import patient.txt -x results.txt flag.txt
# A Qt option that lacks its value.
expect 2 "unknown option -platform" 0 -- import patient.txt results.txt flag.txt -platform
[ -e "$work/home" ] && { echo "FAIL: a refused start made the data folder"; failures=$((failures + 1)); }
exit $((failures > 0))
