#!/bin/bash
# spirotool results as a practice system's set-up runs it, killed at each step of putting the results and
# flag files in place (strace injects SIGKILL at the Nth call of each system call the writing makes, for every
# N until a run completes). After every kill, in the practice system's folder: a results or flag file there
# is either the earlier one as it was (bytes and mode) or the new one whole at its final mode, a new flag only
# beside new results, and a hidden `.writing.XXXXXX` file is never the earlier results and is either private
# (0600) or a whole new file at that file's final mode.
# Usage: results_publication_kills_test.sh SPIROTOOL
# Exit status 77: strace is not installed, or may not trace here.
set -u
tool=$1
command -v strace >/dev/null || { echo "strace is not installed: skipped"; exit 77; }
strace -f -o /dev/null true 2>/dev/null || { echo "strace cannot trace processes here: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
umask 022
export SPIROMETER_HOME="$work/data"
practice="$work/practice"
results="$practice/results.txt"
flag="$practice/flag.txt"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

saved=$("$tool" session --device spiro100 --patient "Doe,Jane,05031960,F,165,60" --save "$SPIROMETER_HOME" \
    forced:3.2,6 forced:3.25,6.1) || { echo "FAIL: no consultation saved"; exit 1; }
consultation=$(sed -n 's/^consultation_file=//p' <<<"$saved")

# The practice system's folder before the run: empty, or with an earlier results file (0640) and flag (0660),
# whose modes the new files keep. New files get the ordinary permissions (umask 022: 0644).
printf '"Last Name","Earlier"\r\n' >"$work/earlier-results"
printf 'earlier flag\r\n' >"$work/earlier-flag"
set_up() {
    rm -rf "$practice"
    mkdir "$practice"
    if [ "$1" = earlier ]; then
        cp "$work/earlier-results" "$results" && chmod 0640 "$results"
        cp "$work/earlier-flag" "$flag" && chmod 0660 "$flag"
    fi
}

same() { cmp -s "$1" "$2"; }
mode() { stat -c %a "$1"; }

# check WHAT SCENARIO: the folder after a run or a kill.
check() {
    local what=$1 scenario=$2 results_mode=644 flag_mode=644 new_results=no new_flag=no
    [ "$scenario" = earlier ] && results_mode=640 && flag_mode=660
    if [ -e "$results" ]; then
        if same "$results" "$work/new-results"; then
            new_results=yes
            [ "$(mode "$results")" = $results_mode ] || fail "$what: new results at mode $(mode "$results")"
        elif [ "$scenario" != earlier ] || ! same "$results" "$work/earlier-results" ||
            [ "$(mode "$results")" != 640 ]; then
            fail "$what: results neither the earlier ones as they were nor the new ones whole"
        fi
    elif [ "$scenario" = earlier ]; then
        fail "$what: the earlier results are gone"
    fi
    if [ -e "$flag" ]; then
        if same "$flag" "$work/new-flag"; then
            [ "$(mode "$flag")" = $flag_mode ] || fail "$what: new flag at mode $(mode "$flag")"
            [ $new_results = yes ] || fail "$what: a new flag beside results that are not the new ones"
            new_flag=yes
        elif [ "$scenario" != earlier ] || ! same "$flag" "$work/earlier-flag" ||
            [ "$(mode "$flag")" != 660 ]; then
            fail "$what: flag neither the earlier one as it was nor the new one whole"
        fi
    elif [ "$scenario" = earlier ]; then
        fail "$what: the earlier flag is gone"
    fi
    local f name
    for f in "$practice"/* "$practice"/.[!.]*; do
        [ -e "$f" ] || [ -L "$f" ] || continue
        name=${f##*/}
        case $name in
        results.txt | flag.txt) ;;
        .writing.??????)
            if same "$f" "$work/earlier-results"; then
                fail "$what: the earlier results under the hidden name $name at mode $(mode "$f")"
            elif ! { [ "$(mode "$f")" = 600 ] ||
                { same "$f" "$work/new-results" && [ "$(mode "$f")" = $results_mode ]; } ||
                { same "$f" "$work/new-flag" && [ "$(mode "$f")" = $flag_mode ]; }; }; then
                fail "$what: $name at mode $(mode "$f") is neither private nor a whole new file"
            fi
            ;;
        *) fail "$what: an unexpected file $name" ;;
        esac
    done
    if [ $new_results = yes ] && [ $new_flag = no ]; then results_alone=$((results_alone + 1)); fi
}

for scenario in none earlier; do
    # The files an uninterrupted run writes.
    set_up $scenario
    "$tool" results --consultation "$consultation" --out "$results" --flag "$flag" >/dev/null ||
        { fail "$scenario: spirotool results failed"; continue; }
    cp "$results" "$work/new-results" && cp "$flag" "$work/new-flag"
    results_alone=0
    check "$scenario, not killed" $scenario
    if [ ! -s "$work/new-results" ] || [ ! -s "$work/new-flag" ]; then fail "$scenario: no files written"; fi

    kills=0
    # The calls that write, flush, give modes and names, rename and remove ("?": a call this machine's
    # kernel lacks, such as renameat on some, is left out).
    for call in write fchmod fsync linkat renameat renameat2 unlinkat symlinkat; do
        ended=no
        for ((n = 1; n <= 100; n++)); do
            set_up $scenario
            # In a subshell of its own, so that the shell's "Killed" goes with the rest of the output.
            # LeakSanitizer cannot work under a tracer and aborts a sanitized tool at its exit: the leak
            # check is left to the tool's runs without strace.
            (
                ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
                    strace -f -o /dev/null -e "inject=?$call:signal=SIGKILL:when=$n" \
                    "$tool" results --consultation "$consultation" --out "$results" --flag "$flag"
                exit $?
            ) >/dev/null 2>&1
            status=$?
            if [ $status = 0 ]; then
                check "$scenario, $call: ran to the end" $scenario
                ended=yes
                break
            fi
            [ $status = 137 ] || { fail "$scenario, $call #$n: status $status"; ended=yes; break; }
            kills=$((kills + 1))
            check "$scenario, killed at $call #$n" $scenario
        done
        [ $ended = yes ] || fail "$scenario: killed at each of 100 calls of $call"
    done
    # The kills reached the publication: one of them fell between the results' name and the flag's.
    [ $kills -ge 10 ] || fail "$scenario: only $kills kills"
    [ $results_alone -ge 1 ] || fail "$scenario: no kill fell between the results file's name and the flag's"
    echo "$scenario: $kills kills checked"
done
exit $((failures > 0))
