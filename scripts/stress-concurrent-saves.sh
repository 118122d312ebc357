#!/bin/bash
# Several `spirotool session` runs save one new patient into one data folder in the same second (their
# virtual clocks start alike), round after round. Each run records one stroke of its own size; every run that
# reports its consultation saved must find that consultation on disk holding its own test. The other runs
# must have been told to try again, with nothing of theirs written over another's file.
# Slow (a few minutes): run by hand, not in CI.
#
# Usage: scripts/stress-concurrent-saves.sh [BUILD_DIR] [RUNS_PER_ROUND] [ROUNDS]
set -u
build=${1:-build}
runs=${2:-8}
rounds=${3:-150}
tool="$build/tools/spirotool"
[ -x "$tool" ] || { echo "no $tool: build the spirotool target first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

saved=0 refused=0 lost=0 other=0
for round in $(seq 1 "$rounds"); do
    data="$work/data$round"
    pids=()
    for i in $(seq 1 "$runs"); do
        fvc=$(printf '3.%d' "$i")
        "$tool" session --device spiro100 --date 05032024 --patient "Doe,Jane,15061966,F,170,60" \
            --save "$data" "forced:$fvc,8" >"$work/out$i" 2>"$work/err$i" &
        pids+=($!)
    done
    for i in $(seq 1 "$runs"); do
        wait "${pids[$((i - 1))]}"
        status=$?
        if [ $status -eq 0 ] && grep -q '^consultation_file=' "$work/out$i"; then
            file=$(sed -n 's/^consultation_file=//p' "$work/out$i")
            mine=$(sed -n 's/^test1\.fvc=//p' "$work/out$i")
            stored=$("$tool" consultation show "$file" 2>/dev/null | sed -n 's/^test\.1\.exp\.fvc=//p')
            count=$("$tool" consultation show "$file" 2>/dev/null | sed -n 's/^test_count=//p')
            if [ "$count" = 1 ] && [ -n "$mine" ] && [ "$stored" = "$mine" ]; then
                saved=$((saved + 1))
            else
                lost=$((lost + 1))
                echo "round $round run $i: reported $file saved with FVC $mine; on disk: tests $count, FVC $stored"
            fi
        elif grep -q 'Please try again in one second' "$work/err$i"; then
            refused=$((refused + 1))
        else
            other=$((other + 1))
            echo "round $round run $i: status $status"
            sed 's/^/  | /' "$work/err$i"
        fi
    done
    rm -rf "$data"
    echo "round $round: saved=$saved told_to_try_again=$refused lost=$lost other=$other" >&2
done
echo "rounds=$rounds runs_per_round=$runs saved=$saved told_to_try_again=$refused lost=$lost other=$other"
[ "$lost" -eq 0 ]
