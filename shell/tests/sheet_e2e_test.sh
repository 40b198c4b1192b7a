#!/usr/bin/env bash
# End-to-end test of the Spreadsheet in the simulator window, in a virtual X display.
#
# The PC keyboard opens the Spreadsheet from the general model's main menu (its fourth entry:
# three columns right), types 2 into A1 and 3 into A2, the formula =A1*3 into B1 and the sum
# =CellSum(A1:A2) into B2 (Insert . is SHIFT ., the "="; the edit line's F5 F5 gives CellSum(,
# Esc goes back to its first menu, whose F3 gives ":"). The window records a key log meanwhile;
# F12 with the cursor on B1 and then on B2 captures the values those cells show, 6 and 5, and
# the sheet must differ from the empty one. Ctrl+Q closes the window.
#
# Usage: sheet_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or ImageMagick
# are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: sheet_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer sheet "$0" "$@"
record_test_start "$qel"
press Right Right Right Return
lcd_picture "$wid" "$work/empty.png" || fail "no picture of the empty sheet"
press 2 Return 3 Return
press Up Up Right
press Insert period A 1 asterisk 3 Return
press Insert period F5 F5 Escape A 1 F3 A 2 parenright Return
lcd_picture "$wid" "$work/sheet.png" || fail "no picture of the sheet"
difference=$( (compare -metric RMSE "$work/empty.png" "$work/sheet.png" null: 2>&1 || true) |
    sed 's/.*(\(.*\))/\1/')
above "$difference" 0.01 || fail "the sheet looks empty after typing ($difference)"
# Each capture records the value of the cell under the cursor.
press Up Up F12 Down F12
record_test_close
tr -d '\r' <"$base.other" >"$work/others.txt" || fail "no other captures beside the log"
cat "$work/others.txt"
first=$(capture_result_of 1)
second=$(capture_result_of 2)
[ "$first" = "6" ] || fail "B1 (=A1*3) shows '$first', not 6"
[ "$second" = "5" ] || fail "B2 (=CellSum(A1:A2)) shows '$second', not 5"
exit 0
