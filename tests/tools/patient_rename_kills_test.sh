#!/bin/bash
# Save/Edit Patient renaming Kill, Anna (eight consultations, 1 to 8 March 2024, one test each) to Kill, Bea,
# killed at each step of the rewrite: strace injects SIGKILL at the Nth call of each system call the rewrite
# makes to put files in place and remove them (flushes, renames, deletions; the journal's and the index's
# among them), for every N until a run completes. After every kill the program starts again (its start-up)
# or, in the second pass, on a workstation that was running all along the clinician selects the patient
# again, types Bea and presses Save/Edit Patient once more. Either way the
# folder then holds one patient with the eight consultations, each date once and each with its test: Kill,
# Anna when the start-up undid the rename, Kill, Bea when it finished it, and Kill, Bea after the second
# Save/Edit Patient.
# Then a rename slowed down by a delay at each of its renames while spirotool saves consultations of Kill,
# Anna: once the rename reports success, no consultation is left under the old name, and a session whose
# consultation was renamed with the others says where it went.
# Usage: patient_rename_kills_test.sh SPIROTOOL PATIENT_WINDOW_PROBE
# Exit status 77: strace is not installed, or may not trace here.
set -u
tool=$1
probe=$2
command -v strace >/dev/null || { echo "strace is not installed: skipped"; exit 77; }
strace -f -o /dev/null true 2>/dev/null || { echo "strace cannot trace processes here: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/data"
tests="$data/tests"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for n in 1 2 3 4 5 6 7 8; do
    "$tool" session --device spiro100 --date 0${n}032024 --patient "Kill,Anna,01011970,F,165,60" \
        --save "$data" forced:3.5,7 >/dev/null || { echo "FAIL: consultation $n not saved"; exit 1; }
done
cp -a "$tests" "$work/pristine"
restore() {
    rm -rf "$tests"
    cp -a "$work/pristine" "$tests"
}

# LeakSanitizer cannot work under a tracer and aborts a sanitized program at its exit: the leak check is left
# to the runs without strace.
traced() {
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -o /dev/null "$@"
}

# The patient names `spirotool db list` gives, one a line.
patients() { "$tool" db list --tests "$tests" | sed -n 's/^patient\.[0-9]*=//p'; }

# check WHAT NAMES: one patient, one of NAMES ("Kill, Anna|Kill, Bea"), with the eight consultations, each
# date once and each file with the test recorded that day; nothing else in the folder but the index, its
# lock and temporaries.
check() {
    local what=$1 names=$2 list name f day n
    list=$("$tool" db list --tests "$tests") || { fail "$what: spirotool db list failed"; return; }
    [ "$(grep -c '^patient\.[0-9]*=' <<<"$list")" = 1 ] || { fail "$what: not one patient: $(patients | tr '\n' ';')"; return; }
    name=$(sed -n 's/^patient\.1=//p' <<<"$list")
    grep -Eqx "$names" <<<"$name" || fail "$what: the patient is $name"
    [ "$(sed -n 's/^patient\.1\.consultations=//p' <<<"$list")" = 8 ] || fail "$what: not eight consultations"
    for n in 1 2 3 4 5 6 7 8; do
        [ "$(grep -c "^patient\.1\.consultation\.[0-9]*\.date= $n Mar 2024$" <<<"$list")" = 1 ] ||
            fail "$what: $n Mar 2024 not once"
    done
    for f in "$tests"/* "$tests"/.[!.]*; do
        [ -e "$f" ] || continue
        case ${f##*/} in
        index.idx | index.lock | .writing.??????) ;;
        *.spi)
            # Its samples (from byte 30000 on, after the header) are those of the consultation of its date.
            day=${f##*(}
            day=${day%% Mar 2024*}
            cmp -s -i 30000 "$f" "$work/pristine/Kill, Anna, NP01011970F ($day Mar 2024  09H30M06).spi" ||
                fail "$what: ${f##*/} does not hold the test of $day Mar 2024"
            ;;
        *) fail "$what: an unexpected file ${f##*/}" ;;
        esac
    done
}

for pass in start save-edit; do
    kills=0
    for call in fsync rename renameat renameat2 link linkat unlink unlinkat; do
        ended=no
        for ((n = 1; n <= 200; n++)); do
            restore
            (traced -e "inject=?$call:signal=SIGKILL:when=$n" "$probe" save-edit "$data" Kill Anna Bea
                exit $?) >/dev/null 2>&1
            status=$?
            if [ $status = 0 ]; then
                check "$pass, $call: ran to the end" "Kill, Bea"
                ended=yes
                break
            fi
            [ $status = 137 ] || { fail "$pass, $call #$n: status $status"; ended=yes; break; }
            kills=$((kills + 1))
            if [ $pass = start ]; then
                "$probe" start "$data" >"$work/out" 2>&1 || fail "$pass, $call #$n: start-up said $(cat "$work/out")"
                check "killed at $call #$n, started again" "Kill, Anna|Kill, Bea"
            else
                # On another workstation, running all along, the clinician selects the patient as the list
                # shows it (Kill, Anna while any of her files is there) and types Bea again.
                first=Bea
                patients | grep -qx "Kill, Anna" && first=Anna
                "$probe" save-edit-running "$data" Kill $first Bea >"$work/out" 2>&1 ||
                    fail "$pass, $call #$n: Save/Edit Patient said $(cat "$work/out")"
                check "killed at $call #$n, Save/Edit Patient again" "Kill, Bea"
            fi
        done
        [ $ended = yes ] || fail "$pass: killed at each of 200 calls of $call"
    done
    # Kills fell in every step: between the new files' renames and between the old files' deletions.
    [ $kills -ge 20 ] || fail "$pass: only $kills kills"
    echo "$pass: $kills kills checked"
done

# A rename slowed down (a quarter of a second before each rename it makes) while spirotool saves
# consultations of Kill, Anna dated 10 to 14 March: each either joins the rename or, saved after it, makes
# a new patient Kill, Anna of its own, which the list shows after the rename's success, never before it.
# A session whose new consultation the rename took along says so (renamed to Kill, Bea), never that its
# patient was not saved.
restore
traced -e inject=rename,renameat2:delay_enter=250000 "$probe" save-edit "$data" Kill Anna Bea >"$work/out" 2>&1 &
renaming=$!
sleep 0.3
for n in 10 11 12 13 14; do
    "$tool" session --device spiro100 --date ${n}032024 --patient "Kill,Anna,01011970,F,165,60" \
        --save "$data" forced:3.5,7 >/dev/null 2>"$work/session$n"
done
wait $renaming || fail "the slowed rename failed: $(cat "$work/out")"
# A session whose consultation the rename took along cannot record its strokes, and says where its
# consultation went; none says its patient was not saved: every consultation is there (below).
for n in 10 11 12 13 14; do
    ! grep -q "the patient was not saved" "$work/session$n" || fail "session of $n March: $(cat "$work/session$n")"
    if grep -q "was saved (without tests) and" "$work/session$n"; then
        grep -qF "renamed to $tests/Kill, Bea, NP01011970F ($n Mar 2024  09H30M06).spi by a Save/Edit" \
            "$work/session$n" || fail "session of $n March: $(cat "$work/session$n")"
    fi
done
bea=$("$tool" db list --tests "$tests" | awk -F= '/^patient\.[0-9]*=Kill, Bea$/ {p=$1} p && $1 == p ".consultations" {print $2}')
[ "${bea:-0}" -gt 8 ] || fail "no consultation saved during the rename was renamed with the others (${bea:-0})"
# Every consultation saved is there once, with its test, under one of the names.
[ "$(ls "$tests" | grep -c '\.spi$')" = 13 ] || fail "not thirteen consultations: $(ls "$tests")"
echo "slowed rename: $bea consultations of Kill, Bea"
exit $((failures > 0))
