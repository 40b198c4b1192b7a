#!/usr/bin/env bash
# End-to-end test of Zurevoz Azod out of the box, in the simulator window in a virtual display.
#
# A fresh home holds no picture, so the application opens on its file selection reading
# "No Data". EXIT (Escape) must leave it to the main menu as MENU does: the test takes the
# window's picture of the main menu with Zurevoz Azod chosen, opens the application (Return),
# checks that the screen changed, presses Escape and finds the main menu again. Ctrl+Q closes the
# window. Each key is sent once the calculator waits for it, and press returns once it has
# taken the key and waits again with its display drawn, so every picture is taken of a settled
# screen without a fixed wait.
#
# Usage: pictplot_exit_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or
# ImageMagick are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: pictplot_exit_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer pictplot_exit "$0" "$@"
record_test_start "$qel"
# Zurevoz Azod is entry 19 of the general model's main menu, four entries a row.
press Down Down Down Down Right Right Right
lcd_picture "$wid" "$work/menu_chosen.png" || fail "no picture of the main menu"
press Return
lcd_picture "$wid" "$work/no_data.png" || fail "no picture of the file selection"
# Pixels (of the picture) that differ from the menu's.
differ() { compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 | sed 's/ .*//' || true; }
changed=$(differ "$work/menu_chosen.png" "$work/no_data.png")
above "$changed" 1000 || fail "the application did not open ($changed pixels changed)"
press Escape
lcd_picture "$wid" "$work/after_exit.png" || fail "no picture after EXIT"
left=$(differ "$work/menu_chosen.png" "$work/after_exit.png")
above "$left" 200 && fail "EXIT did not leave to the main menu ($left pixels differ from it)"
record_test_close
exit 0
