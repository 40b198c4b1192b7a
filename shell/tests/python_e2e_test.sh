#!/usr/bin/env bash
# End-to-end test of the Python application in the simulator window, in a virtual X display.
#
# A two-line script in the storage memory fills the drawing area red and shows it. The PC
# keyboard opens Python from the general model's main menu (four rows down), runs the script
# from the script list (F1), and the window's LCD must then show the red area. EXIT closes the
# drawing; Ctrl+Q closes the window.
#
# Usage: python_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or ImageMagick
# are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: python_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer python "$0" "$@"
flash="$RECORD_TEST_WORK/data/Qel/FLASH_Folder"
mkdir -p "$flash"
printf '%s\n' 'from kavroplot import *' \
    'any(set_pixel(i % 384, i // 384, (255, 0, 0)) for i in range(384 * 192)); show_screen()' \
    >"$flash/red.py"
record_test_start "$qel"
lcd_picture "$wid" "$work/menu_before.png" || fail "no picture of the main menu"
press Down Down Down Down Return
lcd_picture "$wid" "$work/list.png" || fail "no picture of the script list"
press F1
# The run takes its time under the sanitizers: the picture is polled until it is red.
red_shown() {
    lcd_picture "$wid" "$work/ran.png" || return 1
    red=$(convert "$work/ran.png" -format "%[fx:mean.r]" info:)
    green=$(convert "$work/ran.png" -format "%[fx:mean.g]" info:)
    above "$red" 0.7 && above 0.3 "$green"
}
wait_for 120 red_shown || fail "the drawing area is not red after the run (red $red, green $green)"
press Escape
record_test_close
exit 0
