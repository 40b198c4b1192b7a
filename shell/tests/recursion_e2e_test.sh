#!/usr/bin/env bash
# End-to-end test of the Recursion application in the simulator window, in a virtual X display.
#
# The PC keyboard opens Recursion from the general model's main menu (its eighth entry: one row
# down, three columns right), chooses the type an+1 (TYPE, F2), types an+1 = an + 1 (the term
# from the n.an menu), sets a0 = 1 in Table Setting (the third line) and opens the table. The
# cursor goes to the term column of the last row, n = 5, whose value is 6; F12 captures the value
# line. The window records a key log meanwhile; Ctrl+Q closes the window.
#
# Usage: recursion_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or ImageMagick
# are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: recursion_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer recursion "$0" "$@"
record_test_start "$qel"
press Down Right Right Right Return
press F3 F2
press F4 F2 plus 1 Return
lcd_picture "$wid" "$work/list.png" || fail "no picture of the formula list"
press F5 Down Down 1 Return Escape
press F6
lcd_picture "$wid" "$work/table.png" || fail "no picture of the table"
difference=$( (compare -metric RMSE "$work/list.png" "$work/table.png" null: 2>&1 || true) |
    sed 's/.*(\(.*\))/\1/')
above "$difference" 0.01 || fail "the table looks like the formula list ($difference)"
press Right Down Down Down Down Down F12
record_test_close
tr -d '\r' <"$log" >"$work/lines.txt"
grep -qxF -- "[@RECUR]" "$work/lines.txt" || { cat "$log"; fail "the log does not name Recursion"; }
tr -d '\r' <"$base.other" >"$work/others.txt" || fail "no other captures beside the log"
cat "$work/others.txt"
value=$(capture_result_of 1)
[ "$value" = "6" ] || fail "the term of n = 5 reads '$value', not 6"
exit 0
