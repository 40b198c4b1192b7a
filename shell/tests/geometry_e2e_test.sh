#!/usr/bin/env bash
# End-to-end test of Geometry in the simulator window, in a virtual X display.
#
# The PC keyboard opens Geometry from the general model's main menu (four rows down, two to the
# right), chooses Line Segment in the F3 menu and draws it with the cursor jumps of the digits 4
# and 5 (display pixels (66, 120) and (191, 120): 125 pixels, at 25 pixels to a unit a length of
# 5), leaves the drawing tool (Escape), picks the segment at its middle (digit 4, then 21 steps of
# 3 pixels to the right, Return) and opens the measurement box (VARS: Page Up). The test reads the
# box's value field in the window's picture of the display: the white digit 5 on the field's
# black, at the field's start (display pixels 77 to 84, rows 197 to 208), and nothing else in the
# field. Ctrl+Q closes the window.
#
# Usage: geometry_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or ImageMagick
# are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: geometry_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer geometry "$0" "$@"
record_test_start "$qel"
press Down Down Down Down Right Right Return
press F3 2 4 Return 5 Return Escape 4
for ((i = 0; i < 21; ++i)); do press Right; done
press Return Prior
lcd_picture "$wid" "$work/box.png" || fail "no picture of the measurement box"
# The display at its own 384 x 216 pixels, white where the picture is light.
convert "$work/box.png" -filter point -resize 384x216\! -colorspace gray -threshold 50% \
    "$work/display.png"
# The rows of the display rectangle (x, y, w, h) as "#" for white and "." for black.
rows_of() {
    convert "$work/display.png" -crop "$3x$4+$1+$2" +repage txt:- |
        awk -F'[,: ]+' 'NR > 1 { row[$2] = row[$2] (($0 ~ /#FFFFFF|white/) ? "#" : ".") }
            END { for (i = 0; i < length(row); ++i) print row[i] }'
}
# The digit 5 of the display font, as the field shows it in display pixels 77 to 84 of rows 197
# to 208.
expected='.######.
.#......
.#......
.#......
.#####..
.#....#.
.......#
.......#
.......#
.......#
#.....#.
.#####..'
digit=$(rows_of 77 197 8 12)
[ "$digit" = "$expected" ] || fail "the value field does not show 5 at its start:
$digit"
# The rest of the field is black: one digit, no more.
rest=$(rows_of 86 192 240 20 | tr -d '.\n')
[ -z "$rest" ] || fail "more than the one digit in the value field"
record_test_close
exit 0
