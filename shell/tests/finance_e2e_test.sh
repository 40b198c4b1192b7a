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
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer financial "$0" "$@"
record_test_start "$qel"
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
record_test_close
tr -d '\r' <"$log" >"$work/lines.txt"
grep -qxF -- "[@FINANCE]" "$work/lines.txt" || { cat "$log"; fail "the log does not name Financial"; }
cat "$base.ans"
grep -q $'^Ans0001\tC\t-9.548305909' "$base.ans" ||
    fail "the answer is not the payment -954.8305909..."
exit 0
