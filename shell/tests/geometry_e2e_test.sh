#!/usr/bin/env bash
# End-to-end test of Geometry in the simulator window, in a virtual X display.
#
# The PC keyboard opens Geometry from the general model's main menu (four rows down, two columns
# right), draws a line segment with F3's second entry from the cursor place of digit 4 to that of
# digit 5 (x -5 to 0 on the start view's axis), picks it a few pixels left of its end (EXIT back
# to the select mode, Left three times, Return) and opens the measurement box with VARS (Page
# Up). F12 captures the value the box shows: the segment's length, 5. The window records a key
# log meanwhile. Escape twice closes the box, Ctrl+Q the window.
#
# Usage: geometry_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or ImageMagick
# are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: geometry_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer geometry "$0" "$@"
record_test_start "$qel"
press Down Down Down Down Right Right Return
lcd_picture "$wid" "$work/start.png" || fail "no picture of the start screen"
press F3 2 4 Return 5 Return Escape
press Left Left Left Return
press Prior
lcd_picture "$wid" "$work/box.png" || fail "no picture of the measurement box"
difference=$( (compare -metric RMSE "$work/start.png" "$work/box.png" null: 2>&1 || true) |
    sed 's/.*(\(.*\))/\1/')
above "$difference" 0.01 || fail "the screen looks as at the start ($difference)"
press F12
press Escape Escape
record_test_close
tr -d '\r' <"$base.other" >"$work/others.txt" || fail "no other captures beside the log"
cat "$work/others.txt"
length=$(capture_result_of 1)
[ "$length" = "5" ] || fail "the measurement box shows '$length', not the length 5"
exit 0
