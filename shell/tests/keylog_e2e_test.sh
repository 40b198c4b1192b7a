#!/usr/bin/env bash
# End-to-end test of key logs in the simulator window, in a virtual X display.
#
# Recording: the window starts recording a key log (--key-log-record); the PC keyboard opens the
# calculation application of the general model, computes 1+2 and 3*4, and F12 captures a
# checkpoint (answer, other data, screen) after each; closing the window ends the recording. The
# log holds the application's line, the keys and the checkpoint lines, with the recorded
# answers, other data and screens beside it.
#
# Playback: the recorded log plays on a fresh headless calculator with every checkpoint equal
# (keylog_replay), and again in a fresh window (--key-log-play), which closes itself when the
# run is over and leaves a result log with every checkpoint OK.
#
# Playback with no log: the Developer menu's playback mode with nothing dropped, a key is
# pressed, and a box says that its report finds no evaluation program.
#
# Usage: keylog_e2e_test.sh PATH_TO_QEL PATH_TO_KEYLOG_REPLAY. Exits 77 (skipped) when Xvfb,
# xdotool or ImageMagick are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: keylog_e2e_test.sh PATH_TO_QEL PATH_TO_KEYLOG_REPLAY}
replay=${2:?usage: keylog_e2e_test.sh PATH_TO_QEL PATH_TO_KEYLOG_REPLAY}
for tool in Xvfb mkfifo xdotool xprop import convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is missing"
        exit 77
    fi
done
with_display() {
    "$(dirname "${BASH_SOURCE[0]}")/../../scripts/with_xvfb.sh" "$@"
}

if [ -z "${QEL_KEYLOG_PART:-}" ]; then
    if ! with_display -s "-nolisten tcp" true >/dev/null 2>&1; then
        echo "SKIP: no virtual X display can be started here"
        exit 77
    fi
    work=$(mktemp -d "${TMPDIR:-/tmp}/qel_keylog_e2e.XXXXXX")
    finish() {
        local status=$?
        if [ "$status" -ne 0 ]; then
            echo "FAILED; files kept in $work"
        else
            rm -rf "$work"
        fi
    }
    trap finish EXIT
    QEL_KEYLOG_WORK=$work QEL_KEYLOG_PART=1 \
        with_display -s "-screen 0 1280x1100x24 -nolisten tcp" "$0" "$@"
    echo "key-log end-to-end: passed"
    exit 0
fi

work=$QEL_KEYLOG_WORK
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export NO_AT_BRIDGE=1 GTK_A11Y=none

source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"

fail() {
    echo "FAIL: $*"
    exit 1
}

# ---- Recording in the window ------------------------------------------------------------------

export HOME="$work/home" XDG_DATA_HOME="$work/record"
mkdir -p "$HOME" "$XDG_DATA_HOME"
start_and_focus "$qel" "$work/record.log" --model=general --key-log-record
# One key at a time (press): while recording, a key that comes before the calculator asked for
# the next one is dropped, as it is on the calculator.
press Return 1 plus 2 Return F12 3 asterisk 4 Return F12
wait_ready
timeout 10 xdotool key ctrl+q
wait_for 180 ended "$pid" || fail "the window did not close"

logs="$XDG_DATA_HOME/Qel/KeyLogs"
log=$(ls "$logs"/rec_*.log 2>/dev/null | sed -n 1p)
[ -n "$log" ] || fail "no key log was recorded in $logs"
base=${log%.log}
echo "recorded $log:"
cat "$log"
tr -d '\r' <"$log" >"$work/lines.txt"
for line in "[@RUNMAT]" 1 + 2 EXE "[Cap.Ans.0001]" "[Cap.Other.0001]" "[Cap.Screen.0001]" \
    3 "*" 4 "[Cap.Ans.0002]" "[Cap.Screen.0002]"; do
    grep -qxF -- "$line" "$work/lines.txt" || fail "the log has no line $line"
done
grep -q $'^Ans0001\tC\t+3.00000000000000E+000' "$base.ans" || fail "the answer 3 was not recorded"
grep -q $'^Ans0002\tC\t+1.20000000000000E+001' "$base.ans" ||
    fail "the answer 12 was not recorded"
[ "$(wc -l <"$base.other")" -eq 2 ] || fail "not two other-data lines"
[ -s "$base.zri" ] || fail "no screens were recorded"

# ---- Played back headless ----------------------------------------------------------------------

"$replay" "$log" general >"$work/replay.txt" 2>&1 || { cat "$work/replay.txt"; fail "the headless replay did not pass"; }
cat "$work/replay.txt"
[ "$(tr -d '\r' <"$work/replay.txt" | grep -c $'\tOK$')" -eq 6 ] ||
    fail "not six checkpoints OK headless"

# ---- Played back in a fresh window ------------------------------------------------------------

export XDG_DATA_HOME="$work/play"
mkdir -p "$XDG_DATA_HOME/Qel/KeyLogs"
cp "$base".log "$base".ans "$base".other "$base".zri "$XDG_DATA_HOME/Qel/KeyLogs/"
played="$XDG_DATA_HOME/Qel/KeyLogs/$(basename "$log")"
"$qel" --model=general --key-log-play="$played" >"$work/play.log" 2>&1 &
pid=$!
pids+=("$pid")
wait_for 300 ended "$pid" || fail "the window did not end its playback"
result="${played%.log}.txt"
[ -f "$result" ] || { cat "$work/play.log"; fail "no result log"; }
cat "$result"
[ "$(tr -d '\r' <"$result" | grep -c $'\tOK$')" -eq 6 ] || fail "not six checkpoints OK in the window"
! grep -q "ERROR" "$result" || fail "the window's playback has errors"

# ---- Playback with no evaluation tool ---------------------------------------------------------

# The Developer menu's playback mode with no key log dropped: there is no evaluation program to
# take the report of a key, and a box says so.
export XDG_DATA_HOME="$work/partner"
mkdir -p "$XDG_DATA_HOME"
start_and_focus "$qel" "$work/partner.log" --model=general --developer
# The Developer submenu's second item.
open_developer_menu
timeout 10 xdotool key Home Down Return
playback_title() {
    [[ "$(timeout 10 xdotool getwindowname "$wid" 2>/dev/null)" == "Key-log playback"* ]] &&
        [ "$(window_count "$pid")" -eq 1 ]
}
wait_for 60 playback_title || fail "the Developer menu's second item did not start the playback"
# The key of the face is let through; its report finds no evaluation program.
focus
timeout 10 xdotool key Return
box=""
partner_box() {
    box=$(timeout 10 xdotool search --all --onlyvisible --pid "$pid" --name '^ZENTRA Qel$' \
        2>/dev/null | grep -v -x -e "$wid" | sed -n 1p || true)
    [ -n "$box" ]
}
wait_for 120 partner_box || fail "no box told that the key's report found no evaluation program"
focus "$box"
timeout 10 xdotool key Return
box_gone() { [ "$(window_count "$pid")" -eq 1 ]; }
wait_for 60 box_gone || fail "the box did not close"
focus
timeout 10 xdotool key ctrl+q
wait_for 180 ended "$pid" || fail "the window did not close after the playback mode"
exit 0
