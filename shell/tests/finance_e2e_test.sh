#!/usr/bin/env bash
# End-to-end test of the Financial application in the simulator window, in a virtual X display.
#
# The PC keyboard opens Financial from the general model's main menu (its twelfth entry: two
# rows down, three columns right), chooses Compound Interest (F2), types n = 360, I% = 4,
# PV = 200000, PMT = 0 and FV = 0, and asks for the payment (F4) with payments at the end of each
# period. The window records a key log meanwhile; F12 captures the answer, which must be the
# monthly payment -954.8305909... of the loan, and the screen of the result must differ from the
# input screen. Ctrl+Q closes the window.
#
# Usage: finance_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or ImageMagick
# are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: finance_e2e_test.sh PATH_TO_QEL}
for tool in Xvfb xdotool import convert compare; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is missing"
        exit 77
    fi
done
with_display() {
    "$(dirname "${BASH_SOURCE[0]}")/../../scripts/with_xvfb.sh" "$@"
}

if [ -z "${QEL_FINANCE_PART:-}" ]; then
    if ! with_display -s "-nolisten tcp" true >/dev/null 2>&1; then
        echo "SKIP: no virtual X display can be started here"
        exit 77
    fi
    work=$(mktemp -d "${TMPDIR:-/tmp}/qel_finance_e2e.XXXXXX")
    finish() {
        local status=$?
        if [ "$status" -ne 0 ]; then
            echo "FAILED; files kept in $work"
        else
            rm -rf "$work"
        fi
    }
    trap finish EXIT
    QEL_FINANCE_WORK=$work QEL_FINANCE_PART=1 \
        with_display -s "-screen 0 1280x1100x24 -nolisten tcp" "$0" "$@"
    echo "financial end-to-end: passed"
    exit 0
fi

work=$QEL_FINANCE_WORK
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export NO_AT_BRIDGE=1 GTK_A11Y=none
export HOME="$work/home" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_DATA_HOME"

source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"

fail() {
    echo "FAIL: $*"
    exit 1
}

"$qel" --model=general --key-log-record >"$work/qel.log" 2>&1 &
pid=$!
pids+=("$pid")
wait_for 90 has_window "$pid" || { cat "$work/qel.log"; fail "no window appeared"; }
wid=$(window_of "$pid")
menu_shown() { lcd_picture "$wid" "$work/menu.png" && above "$(spread "$work/menu.png")" 0.05; }
wait_for 90 menu_shown || fail "the main menu did not show"
sleep 2
xdotool windowfocus "$wid" 2>/dev/null || true
sleep 0.5
# One key at a time: a key typed before the calculator asks for the next one is dropped while
# a key log is recorded.
press() {
    for key in "$@"; do
        xdotool key "$key"
        sleep 1
    done
}
press Down Down Right Right Right Return
press F2
press 3 6 0 Return 4 Return 2 0 0 0 0 0 Return 0 Return 0 Return
lcd_picture "$wid" "$work/input.png" || fail "no picture of the input screen"
press F4
lcd_picture "$wid" "$work/result.png" || fail "no picture of the result screen"
difference=$( (compare -metric RMSE "$work/input.png" "$work/result.png" null: 2>&1 || true) |
    sed 's/.*(\(.*\))/\1/')
above "$difference" 0.01 || fail "the payment's result screen looks like the input ($difference)"
press F12
sleep 1
xdotool key ctrl+q
wait_for 60 ended "$pid" || fail "the window did not close"

logs="$XDG_DATA_HOME/Qel/KeyLogs"
log=$(ls "$logs"/rec_*.log 2>/dev/null | sed -n 1p)
[ -n "$log" ] || { cat "$work/qel.log"; fail "no key log was recorded in $logs"; }
base=${log%.log}
tr -d '\r' <"$log" >"$work/lines.txt"
grep -qxF -- "[@FINANCE]" "$work/lines.txt" || { cat "$log"; fail "the log does not name Financial"; }
cat "$base.ans"
grep -q $'^Ans0001\tC\t-9.548305909' "$base.ans" ||
    fail "the answer is not the payment -954.8305909..."
exit 0
