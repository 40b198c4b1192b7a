#!/usr/bin/env bash
# End-to-end test of TEST MODE's key in the simulator window, in a virtual X display.
#
# From the general model's main menu the PC keyboard opens Graph (its fifth entry: one row
# down) and goes down to Y13. There ALPHA lock (Insert, End) and EXE first give no TEST MODE: the
# function is empty. Typed VEVEZEVU and stored, Y13 is the access function: ALPHA lock and EXE
# now open the TEST MODE menu in place of the Graph list, and EXIT brings the list back as it
# was. The window records a key log meanwhile; Ctrl+Q closes it.
#
# Usage: testmode_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or ImageMagick
# are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: testmode_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer testmode "$0" "$@"
record_test_start "$qel"

difference() {
    (compare -metric RMSE "$1" "$2" null: 2>&1 || true) | sed 's/.*(\(.*\))/\1/'
}
same_as() { ! above "$(difference "$1" "$2")" 0.01; }

press Down Return
for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do press Down; done
lcd_picture "$wid" "$work/list.png" || fail "no picture of the Graph list"

# An empty Y13 is no access function: ALPHA lock and EXE are the Graph list's own EXE.
press Insert End Return
lcd_picture "$wid" "$work/empty.png" || fail "no picture after EXE on the empty Y13"
press Escape
lcd_picture "$wid" "$work/list_again.png" || fail "no picture of the Graph list"
same_as "$work/list.png" "$work/list_again.png" || fail "EXIT did not bring the Graph list back"

type_text VEVEZEVU
press Return Up
lcd_picture "$wid" "$work/stored.png" || fail "no picture of the stored Y13"
press Insert End Return
lcd_picture "$wid" "$work/menu.png" || fail "no picture of the TEST MODE menu"
above "$(difference "$work/stored.png" "$work/menu.png")" 0.05 ||
    fail "ALPHA lock and EXE on the access function did not open the TEST MODE menu"
# On the empty Y13 the same keys showed something else (the Graph list's own box).
above "$(difference "$work/empty.png" "$work/menu.png")" 0.05 ||
    fail "ALPHA lock and EXE opened the TEST MODE menu on the empty Y13"
press Escape
lcd_picture "$wid" "$work/back.png" || fail "no picture after EXIT"
same_as "$work/stored.png" "$work/back.png" ||
    fail "EXIT from the TEST MODE menu did not bring the Graph list back"

record_test_close
exit 0
