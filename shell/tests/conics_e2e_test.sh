#!/usr/bin/env bash
# End-to-end test of the Conics application in the simulator window, in a virtual X display.
#
# The PC keyboard opens Conics from the general model's main menu (two rows down), picks the
# circle form (X-H)²+(Y-K)²=R² (the fifth RECT entry), types H 0, K 0 and R 2 and draws it (F6):
# the circle X²+Y²=4. Under the initial V-Window (x -6.3..6.3, y -3.1..3.1) a unit is 30 display
# pixels each way and the origin is display pixel (192, 120), so the circle passes through
# (252, 120), (132, 120), (192, 60), (192, 180) and, at 45°, (234, 78). The test finds blue (the
# form's colour) around each of them in the window's picture of the display, and none inside the
# circle away from the axes. Ctrl+Q closes the window.
#
# Usage: conics_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or ImageMagick are
# missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: conics_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer conics "$0" "$@"
record_test_start "$qel"
press Down Down Return
press Down Down Down Down Return
press 0 Return 0 Return 2 Return
lcd_picture "$wid" "$work/coefficients.png" || fail "no picture of the coefficient screen"
press F6
lcd_picture "$wid" "$work/circle.png" || fail "no picture of the graph"
width=$(identify -format "%w" "$work/circle.png")
# Blue in the square of side 2 * half display pixels around display pixel (x, y) of the picture,
# which shows the 384 x 216 display at width / 384.
blue_near() {
    local x=$1 y=$2 half=$3
    local geometry
    geometry=$(awk -v w="$width" -v x="$x" -v y="$y" -v h="$half" 'BEGIN { k = w / 384
        printf "%dx%d+%d+%d", int(2 * h * k), int(2 * h * k), int((x - h) * k), int((y - h) * k) }')
    convert "$work/circle.png" -crop "$geometry" +repage -fuzz 25% -fill white \
        +opaque "#0000FF" -fill black -opaque "#0000FF" -format "%[fx:1 - mean]" info:
}
for point in "252 120" "132 120" "192 60" "192 180" "234 78"; do
    read -r x y <<<"$point"
    share=$(blue_near "$x" "$y" 4)
    above "$share" 0.03 || fail "the circle does not pass display pixel ($x, $y): blue share $share"
done
# Inside the circle, away from the axes, the screen is not blue.
share=$(blue_near 212 100 5)
above "$share" 0.01 && fail "blue inside the circle ($share)"
record_test_close
exit 0
