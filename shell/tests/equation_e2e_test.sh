#!/usr/bin/env bash
# End-to-end test of the Equation application in the simulator window, in a virtual X display.
#
# The PC keyboard opens Equation from the general model's main menu (its tenth entry: two rows
# down, one column right), chooses Polynomial (F2) of degree 2 (F1), types the coefficients of
# X² − 3X + 2 and solves (F1). The window records a key log meanwhile; F12 captures the screen's
# result, the value line of the root under the cursor: 2, then after DOWN 1. Ctrl+Q closes the
# window.
#
# Usage: equation_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or ImageMagick
# are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: equation_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer equation "$0" "$@"
record_test_start "$qel"
press Down Down Right Return
# Polynomial, degree 2: 1, 0 - 3 (the PC keyboard has no negative sign), 2; SOLVE.
press F2 F1
press 1 Return 0 minus 3 Return 2 Return
lcd_picture "$wid" "$work/input.png" || fail "no picture of the coefficients"
press F1
lcd_picture "$wid" "$work/result.png" || fail "no picture of the roots"
difference=$( (compare -metric RMSE "$work/input.png" "$work/result.png" null: 2>&1 || true) |
    sed 's/.*(\(.*\))/\1/')
above "$difference" 0.01 || fail "the roots screen looks like the coefficients ($difference)"
# Each capture records the value line of the root under the cursor.
press F12 Down F12
record_test_close
tr -d '\r' <"$base.other" >"$work/others.txt" || fail "no other captures beside the log"
cat "$work/others.txt"
first=$(capture_result_of 1)
second=$(capture_result_of 2)
[ "$first" = "2" ] || fail "the first root reads '$first', not 2"
[ "$second" = "1" ] || fail "the second root reads '$second', not 1"
exit 0
