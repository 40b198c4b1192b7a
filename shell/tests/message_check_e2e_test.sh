#!/usr/bin/env bash
# End-to-end test of the message check in the simulator window, in a virtual X display.
#
# The user folder holds a message-check table whose number 40 names a log that opens the
# general model's first application and computes 6 x 7, after a "Reset" log. Started with
# --developer, the window's menu (Shift+F10, Developer, its last item) opens the "Messagecheck"
# dialog; 40 and Return there start the check: the calculator starts afresh and the two logs
# play. The run writes its play list and its result log, the display shows the computation, and
# the window stays open when the run ends (a dropped log's run closes it). The calculator then
# takes keys from the PC keyboard again: Page Down (MENU) brings back the main menu it started
# with. With BackupUserData made unwritable, a second check is refused with a box and leaves the
# display alone. Ctrl+Q closes the window.
#
# Usage: message_check_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or
# ImageMagick are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: message_check_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer message_check "$0" "$@"

work=$RECORD_TEST_WORK
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export NO_AT_BRIDGE=1 GTK_A11Y=none
export HOME="$work/home" XDG_DATA_HOME="$work/data"
check="$XDG_DATA_HOME/Qel/CheckLog"
logs="$check/MessageCheckLog"
mkdir -p "$HOME" "$logs" "$XDG_DATA_HOME/Qel/BackupUserData"
# The dialog opens where it was last closed: beside the window, so that the pictures of the
# display are not covered.
printf '[KM304]\nMESSCHKDIALOGPOS_X=800\nMESSCHKDIALOGPOS_Y=0\n' \
    >"$XDG_DATA_HOME/Qel/BackupUserData/ShellProfile.ini"
printf '49\tMENU\r\n11\tAC\r\n32\tEXE\r\n54\t6\r\n44\t*\r\n75\t7\r\n' >"$check/KeyTable.keys"
printf 'MENU\r\n' >"$logs/reset.log"
printf 'EXE\r\nAC\r\n6\r\n*\r\n7\r\nEXE\r\n' >"$logs/mul.log"
printf 'Reset\treset.log\r\n40\tmul.log\r\n' >"$logs/Table.txt"

start_and_focus "$qel" "$work/qel.log" --model=general --developer
lcd_picture "$wid" "$work/menu.png" && above "$(spread "$work/menu.png")" 0.05 ||
    fail "the main menu did not show"

# The window's menu, its Developer submenu and the submenu's last item.
open_developer_menu
timeout 10 xdotool key End Return
dialog=""
dialog_open() {
    dialog=$(timeout 10 xdotool search --all --onlyvisible --pid "$pid" --name '^Messagecheck$' \
        2>/dev/null | sed -n 1p || true)
    [ -n "$dialog" ]
}
wait_for 60 dialog_open || fail "the Developer menu's last item opened no Messagecheck dialog"
timeout 30 import -window "$dialog" "$work/dialog.png" 2>/dev/null || true

# The number box, 40, Return.
timeout 10 xdotool mousemove --window "$dialog" 130 58 click 1
focus "$dialog"
timeout 10 xdotool type "40"
timeout 10 xdotool key Return

ran() { grep -q "再生終了" "$logs/mul.txt" 2>/dev/null; }
wait_for 300 ran || { cat "$work/qel.log"; ls -l "$logs"; fail "the chosen log was not played to its end"; }
printf '%s\n%s' "$logs/reset.log" "$logs/mul.log" | cmp -s - "$logs/work.lst" ||
    fail "work.lst does not name the reset log, then the chosen one"
# The run is over once the calculator waits for the keyboard's keys again.
wait_ready
ended "$pid" && fail "the window closed at the end of the message check's run"
lcd_picture "$wid" "$work/result.png" || fail "no picture of the display after the run"
difference() {
    (compare -metric RMSE "$1" "$2" null: 2>&1 || true) | sed 's/.*(\(.*\))/\1/'
}
above "$(difference "$work/menu.png" "$work/result.png")" 0.01 ||
    fail "the display after the run still shows the main menu"

# Keys from the PC keyboard reach the calculator again: MENU brings the main menu back.
focus
press Next
menu_again() {
    lcd_picture "$wid" "$work/menu_again.png" &&
        ! above "$(difference "$work/menu.png" "$work/menu_again.png")" 0.01
}
menu_again || fail "Page Down did not bring the main menu back after the run"

# Where main memory can no longer be saved, a check does not start the calculator afresh (it
# would lose the memory): a box says so, and the display stays as it is.
backup="$XDG_DATA_HOME/Qel/BackupUserData"
mv "$backup" "$backup.kept"
: >"$backup"
timeout 10 xdotool mousemove --window "$dialog" 130 58 click 1
focus "$dialog"
timeout 10 xdotool key Return
box_shown() { [ "$(window_count "$pid")" -ge 3 ]; }
wait_for 60 box_shown || fail "no box when the memory cannot be saved"
box=$(windows_of "$pid" | grep -v -x -e "$wid" -e "$dialog" | sed -n 1p)
focus "$box"
timeout 10 xdotool key Return
box_gone() { [ "$(window_count "$pid")" -eq 2 ]; }
wait_for 60 box_gone || fail "the box did not close"
lcd_picture "$wid" "$work/kept.png" || fail "no picture of the display after the refusal"
! above "$(difference "$work/menu.png" "$work/kept.png")" 0.01 ||
    fail "the display changed although the check was refused"
rm "$backup"
mv "$backup.kept" "$backup"

wait_ready
focus
timeout 10 xdotool key ctrl+q
wait_for 180 ended "$pid" || fail "the window did not close"
exit 0
