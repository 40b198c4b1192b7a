#!/usr/bin/env bash
# End-to-end test of closing the simulator window while a notebook holds main memory, in a
# virtual X display.
#
# In the calculation application (the general model's first entry) 42 is stored into A (the
# store arrow clicked on the face); MENU, the notebook (third entry), NEW "N1", 1+2 typed into
# the document, MENU again; then Ctrl+Q with the main menu over the notebook. The notebook's
# hosting must end before main memory is written: the document is stored as N1.jn3, no notebook
# work file stays in the flash folder, and the next start finds the history and A = 42 (A typed
# and EXE shows the same "42" as the history's result line). Every wait is for a state of the
# display or of the program, never for a fixed time.
#
# Usage: notebook_close_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or
# ImageMagick are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: notebook_close_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer notebook_close "$0" "$@"

record_test_env
flash="$XDG_DATA_HOME/Qel/FLASH_Folder"

difference() { { compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed -n 's/.*(\(.*\)).*/\1/p'; }
# A cell of display pixels W x 24 at display x, y (status bar included) of a display picture,
# which the 1:1 window of this screen gives at the display's own size: cell PICTURE W X Y OUT.
cell() { convert "$1" -crop "${2}x24+$3+$4" +repage "$5"; }
inked() { above "$(spread "$1")" 0.05; }

shot=0
now=""
# The display now, as a new picture in $now.
look() {
    shot=$((shot + 1))
    now="$work/lcd$shot.png"
    lcd_picture "$wid" "$now"
}
# The display is (close to) picture $1: a screen without a blinking cursor, such as the menu.
shows() { look && ! above "$(difference "$1" "$now")" 0.02; }
# The display differs from picture $1.
left() { look && above "$(difference "$1" "$now")" 0.05; }
# The display holds still (two pictures in a row alike) and is not blank: the main menu after
# the start-up has drawn it. Its picture goes to $1.
settled=""
settled_as() {
    look || return 1
    if [ -n "$settled" ] && inked "$now" && ! above "$(difference "$settled" "$now")" 0.001; then
        cp "$now" "$1"
        return 0
    fi
    settled=$now
    return 1
}
# The result cell of history row $2 (display rows 24 per line, the status bar above) is drawn:
# two characters right-aligned, ending at x 377.
result_drawn() { look && cell "$now" 36 341 "$1" "$work/cell_$1.png" && inked "$work/cell_$1.png"; }

start() {
    "$qel" --model=general >"$work/qel$((${#pids[@]} + 1)).log" 2>&1 &
    pid=$!
    pids+=("$pid")
    log="$work/qel${#pids[@]}.log"
    wait_for 90 has_window "$pid" || { cat "$log"; fail "no window appeared"; }
    wid=$(window_of "$pid")
    settled=""
}
focus() { timeout 10 xdotool windowfocus "$wid" 2>/dev/null || true; }
# Clicks the face key whose rectangle centre is at face pixels x, y.
click_face() {
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$wid")"
    local x y
    x=$(awk -v v="$1" -v w="$WIDTH" 'BEGIN { printf "%d", int(v * w / 996) }')
    y=$(awk -v v="$2" -v w="$WIDTH" 'BEGIN { printf "%d", int(v * w / 996) }')
    timeout 10 xdotool mousemove --window "$wid" "$x" "$y" click 1
}
close_window() {
    focus
    timeout 10 xdotool key ctrl+q
    wait_for 60 ended "$pid" || fail "Ctrl+Q did not close the window"
    local status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || { cat "$log"; fail "the program ended with status $status"; }
}

start
wait_for 90 settled_as "$work/menu.png" || fail "the main menu did not show"
focus
# The main menu with its cursor on the notebook, as MENU over the notebook shows it.
timeout 10 xdotool key Right Right
wait_for 60 left "$work/menu.png" || fail "the menu cursor did not move"
settled=""
wait_for 60 settled_as "$work/menu_notebook.png" || fail "the menu did not settle"
timeout 10 xdotool key Left Left
wait_for 60 shows "$work/menu.png" || fail "the menu cursor did not come back"

# 42 -> A in the calculation application.
timeout 10 xdotool key Return
wait_for 60 left "$work/menu.png" || fail "Return opened no application"
timeout 10 xdotool type --delay 150 "42"
click_face 824 1302
timeout 10 xdotool type --delay 150 "A"
timeout 10 xdotool key Return
wait_for 60 result_drawn 48 || fail "42 -> A showed no result"
cp "$now" "$work/stored.png"

# The notebook: NEW "N1", a line typed, MENU over it; then the window closes.
timeout 10 xdotool key Next
wait_for 60 shows "$work/menu.png" || fail "MENU did not bring the main menu back"
timeout 10 xdotool type --delay 150 "3"
wait_for 60 left "$work/menu.png" || fail "3 opened no notebook"
timeout 10 xdotool key F2
timeout 10 xdotool type --delay 150 "N1"
timeout 10 xdotool key Return
timeout 10 xdotool type --delay 150 "1+2"
timeout 10 xdotool key Return Next
wait_for 60 shows "$work/menu_notebook.png" || fail "MENU over the notebook showed no main menu"
close_window
ls -l "$flash" >"$work/flash.txt" 2>&1 || true
[ ! -e "$flash/FOLVWORK.tmp" ] || { cat "$work/flash.txt"; fail "the notebook work file stays"; }
[ -f "$flash/N1.jn3" ] || { cat "$work/flash.txt"; fail "the changed notebook was not stored"; }

# The next start: the history is there, and A is 42 ("42" drawn as the history's result).
start
wait_for 90 shows "$work/menu.png" || fail "the main menu did not show after the restart"
focus
timeout 10 xdotool key Return
wait_for 60 result_drawn 48 || fail "the calculation history did not survive the close"
cp "$work/cell_48.png" "$work/history_result.png"
timeout 10 xdotool type --delay 150 "A"
timeout 10 xdotool key Return
wait_for 60 result_drawn 96 || fail "A and EXE showed no result"
d=$(difference "$work/history_result.png" "$work/cell_96.png")
echo "A against the 42 of the history: $d"
above 0.08 "$d" || fail "A is not 42 after the restart ($d)"
close_window
exit 0
