#!/usr/bin/env bash
# End-to-end test of the STAT application's graph screen in the simulator window, in a virtual X
# display.
#
# The PC keyboard opens STAT from the general model's main menu (its second entry), types the
# points (1, 2), (2, 4) and (3, 6) into List 1 and List 2 and draws StatGraph1 (GRAPH, GRAPH1:
# the default Scatter of List 1 and List 2 with square marks). Under "Stat Wind" "Auto" the view
# window is x 2/3..10/3 and y 2/3..22/3, so the marks stand at display columns 50, 192 and 334 of
# rows 176, 120 and 64 (column 3 is Xmin and a column (Xmax - Xmin) / 378; row 213 is Ymin and
# a row (Ymax - Ymin) / 186). The test finds blue around each of them in the window's picture of
# the display, and none half way between two marks. Ctrl+Q closes the window.
#
# Usage: stat_graph_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or
# ImageMagick are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: stat_graph_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer stat_graph "$0" "$@"
record_test_start "$qel"
press Right Return
press 1 Return 2 Return 3 Return Right 2 Return 4 Return 6 Return
press F1 F1
lcd_picture "$wid" "$work/scatter.png" || fail "no picture of the graph"
width=$(identify -format "%w" "$work/scatter.png")
# Blue (the marks' colour) in the square of side 2 * half display pixels around display pixel
# (x, y) of the picture, which shows the 384 x 216 display at width / 384.
blue_near() {
    local x=$1 y=$2 half=$3
    local geometry
    geometry=$(awk -v w="$width" -v x="$x" -v y="$y" -v h="$half" 'BEGIN { k = w / 384
        printf "%dx%d+%d+%d", int(2 * h * k), int(2 * h * k), int((x - h) * k), int((y - h) * k) }')
    convert "$work/scatter.png" -crop "$geometry" +repage -fuzz 25% -fill white \
        +opaque "#0000FF" -fill black -opaque "#0000FF" -format "%[fx:1 - mean]" info:
}
for point in "50 176" "192 120" "334 64"; do
    read -r x y <<<"$point"
    share=$(blue_near "$x" "$y" 5)
    above "$share" 0.05 || fail "no mark at display pixel ($x, $y): blue share $share"
done
# Scatter joins nothing: half way between the first two marks there is no blue.
share=$(blue_near 121 148 3)
above "$share" 0.01 && fail "blue between the marks ($share)"
record_test_close
exit 0
