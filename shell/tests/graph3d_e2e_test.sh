#!/usr/bin/env bash
# End-to-end test of the 3D graph in the simulator window, in a virtual X display.
#
# The PC keyboard opens the 3D graph from the general model's main menu (five rows down), opens
# the type chooser on the empty graph 1 (Right), picks Z= (F2) and types X^2-Y^2 in the math
# editor (Right leaves the exponent), stores it (Return twice) and draws it (F6): the saddle
# Z = X² - Y², blue shaded, in its box. The test finds the blue of the surface in the window's
# picture of the display around the box's centre, and nothing blue in the upper left corner,
# which the box does not reach. Ctrl+Q closes the window.
#
# Usage: graph3d_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or ImageMagick
# are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: graph3d_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer graph3d "$0" "$@"
record_test_start "$qel"
press Down Down Down Down Down Return
press Right F2
type_text "X^2"
press Right
type_text "-Y^2"
press Return Return
lcd_picture "$wid" "$work/list.png" || fail "no picture of the graph list"
press F6
lcd_picture "$wid" "$work/saddle.png" || fail "no picture of the graph"
width=$(identify -format "%w" "$work/saddle.png")
# The share of pixels whose blue stands out against red and green (the surface's shades of
# blue over white) in the rectangle of display pixels (x, y, w, h) of the picture.
blue_share() {
    local geometry
    geometry=$(awk -v s="$width" -v x="$1" -v y="$2" -v w="$3" -v h="$4" 'BEGIN { k = s / 384
        printf "%dx%d+%d+%d", int(w * k), int(h * k), int(x * k), int(y * k) }')
    convert "$work/saddle.png" -crop "$geometry" +repage \
        -fx "(b > r + 0.2 && b > g + 0.2) ? 1 : 0" -format "%[fx:mean]" info:
}
share=$(blue_share 110 60 164 120)
above "$share" 0.10 || fail "no surface around the box's centre: blue share $share"
share=$(blue_share 4 28 60 30)
above "$share" 0.01 && fail "blue in the corner the box does not reach ($share)"
record_test_close
exit 0
