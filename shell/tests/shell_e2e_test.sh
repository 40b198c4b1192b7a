#!/usr/bin/env bash
# End-to-end test of the simulator window in virtual X displays.
#
# On a 1280 x 1100 screen: the window comes up with the main menu on its display at 1:1, with
# an icon and size hints that keep the face's proportions; a click on the face's EXE key opens
# the selected application; the PC key Page Down (MENU) brings the same main menu back; a typed
# "a" opens an application as "A" does; Shift+F10 and the Menu key open the context menu; a
# second copy ends and brings the first window to the front; Exit in the context menu closes
# the window, stops the calculator and writes the settings with their data version; Ctrl+Q and
# SIGTERM close later copies the same way. A main memory that cannot be saved at close is told,
# with Retry and Close anyway; stale temporaries of a killed run go at the next start, and a
# second copy on the same folder, through a link or "/./" and another runtime folder, removes
# none of them. Settings of a newer version, a bad command line and a
# missing display are refused with a non-zero status; --help and -h print the usage, and a
# switch that leaves Python and Distribution off says so on the terminal; a data folder
# that cannot be written is warned about once, and the single-instance guard still holds.
#
# On a 1280 x 1100 screen again, with fresh settings: the PC keyboard computes in the first
# application of the general model: Return opens it from the main menu, "1+2" and Return show 3 right-aligned on the
# next line, drawn as the typed digit 3 is.
#
# On a 1366 x 768 screen: the first window fits the screen, and its display, smaller than 1:1
# there, is shrunk smoothly (area averaging) rather than by dropping rows and columns.
#
# On a 1280 x 1100 screen, as a new user: resting the mouse on the face's SHIFT key shows a
# tooltip; "Keyboard" in the window's menu opens the page of PC keys; a notebook named NOTE1 on
# the PC keyboard is saved as NOTE1.jn3 (digits stay digits while a name is typed); a calculation
# is on the PC once the main menu shows again, so that a process killed with SIGKILL starts again
# with it.
#
# Usage: shell_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool, xprop or
# ImageMagick are missing.
set -euo pipefail

qel=${1:?usage: shell_e2e_test.sh PATH_TO_QEL}
for tool in Xvfb mkfifo xdotool xprop xwininfo import convert compare display; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is missing"
        exit 77
    fi
done

# The outer run: each part again inside a virtual display of its own. A machine that cannot
# run a virtual X server at all (no permission for its sockets, say) skips the test rather
# than failing it.
# Every virtual display is a server of its own that picks a free display number itself
# (scripts/with_xvfb.sh), so runs side by side on one machine never meet.
with_display() {
    "$(dirname "${BASH_SOURCE[0]}")/../../scripts/with_xvfb.sh" "$@"
}

if [ -z "${QEL_E2E_PART:-}" ]; then
    if ! with_display -s "-nolisten tcp" true >/dev/null 2>&1; then
        echo "SKIP: no virtual X display can be started here"
        exit 77
    fi
    work=$(mktemp -d "${TMPDIR:-/tmp}/qel_e2e.XXXXXX")
    finish() {
        local status=$?
        if [ "$status" -ne 0 ]; then
            echo "FAILED; pictures and logs kept in $work"
        else
            rm -rf "$work"
        fi
    }
    trap finish EXIT
    QEL_E2E_WORK=$work QEL_E2E_PART=large \
        with_display -s "-screen 0 1280x1100x24 -nolisten tcp" "$0" "$@"
    # The small screen compares its display with the 1:1 picture the large one kept.
    QEL_E2E_WORK=$work QEL_E2E_PART=small \
        with_display -s "-screen 0 1366x768x24 -nolisten tcp" "$0" "$@"
    QEL_E2E_WORK=$work QEL_E2E_PART=calc \
        with_display -s "-screen 0 1280x1100x24 -nolisten tcp" "$0" "$@"
    QEL_E2E_WORK=$work QEL_E2E_PART=newuser \
        with_display -s "-screen 0 1280x1100x24 -nolisten tcp" "$0" "$@"
    echo "shell end-to-end: 4 passed, 0 failed"
    exit 0
fi

work="$QEL_E2E_WORK/$QEL_E2E_PART"
mkdir -p "$work"
export HOME="$work/home" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_DATA_HOME"
# The toolkit's own libraries keep allocations until exit; only this program's leaks matter,
# and the unit tests check those.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export NO_AT_BRIDGE=1 GTK_A11Y=none

source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"

fail() {
    echo "FAIL ($QEL_E2E_PART screen): $*"
    exit 1
}

# Waits for process $1 to end and checks its exit status is $2.
expect_exit() {
    local pid=$1 want=$2 what=$3 log=$4
    wait_for 180 ended "$pid" || fail "$what: the program did not end"
    local status=0
    wait "$pid" || status=$?
    [ "$status" -eq "$want" ] || { cat "$log"; fail "$what: exit status $status, not $want"; }
}

# Starts a copy in the background; its pid in $pid, its window in $wid.
pid=""
wid=""
start_copy() {
    "$qel" "$@" >"$work/qel$((${#pids[@]} + 1)).log" 2>&1 &
    pid=$!
    pids+=("$pid")
    log="$work/qel${#pids[@]}.log"
}
find_window() { wid=$(window_of "$pid"); [ -n "$wid" ]; }
# A window, or the program ended without one (its log then says why, at once).
window_or_end() { find_window || ended "$pid"; }

# Presses Return in a dialog of process $1 (the only window it shows); without a window
# manager the dialog gets the keyboard only when told.
# The dialog answered last stays in $answered: on a loaded machine it can still be shown for a
# while after its key, and the window after it is another one.
answered=""
answer_dialog() {
    wait_for 180 has_window "$1" || fail "no dialog appeared"
    answered=$(window_of "$1")
    focus "$answered"
    timeout 10 xdotool key Return
}
# A window of $pid other than the dialog answered last.
find_window_after_dialog() { wid=$(windows_of "$pid" | grep -v -x "$answered" | sed -n 1p); [ -n "$wid" ]; }

# The face scale of the fitted window is the smaller of its two ratios to the face (996 x
# 2046); the LCD lies at 2 x trunc(57k), 2 x trunc(130k), 2 x trunc(384k) by 2 x trunc(216k).
# $1 chooses the ratio (width or height) so that a test can try both.
lcd_crop_for() {
    awk -v w="$WIDTH" -v h="$HEIGHT" -v by="$1" 'BEGIN {
        k = (by == "width") ? w / 996 : h / 2046
        printf "%dx%d+%d+%d", 2 * int(384 * k), 2 * int(216 * k), 2 * int(57 * k), 2 * int(130 * k)
    }'
}
face_px() { awk -v v="$1" -v w="$WIDTH" 'BEGIN { printf "%d", int(v * w / 996) }'; }

shot=0
# Takes a picture of the LCD area (crop $2, default the width's) into $1.
lcd_picture() {
    shot=$((shot + 1))
    import -window "$wid" "$work/window$shot.png" 2>/dev/null || return 1
    convert "$work/window$shot.png" -crop "${2:-$lcd_crop}" +repage "$1"
}
# How much a picture varies (0: a single colour).
spread() { convert "$1" -format "%[fx:standard_deviation]" info:; }
# The normalised RMS difference of two pictures of the same size (0 to 1).
# (compare's status says only whether they differ.)
difference() { { compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed -n 's/.*(\(.*\)).*/\1/p'; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# Waits until the calculator waits for a key (the start-up has drawn the main menu), keeps the
# picture of the display in $1 and gives the window the keyboard.
wait_for_menu() {
    wait_ready
    lcd_picture "$1" && above "$(spread "$1")" 0.05 || fail "the display is blank (no main menu)"
    focus
}

start_window() {
    start_copy "$@"
    wait_for 180 window_or_end && find_window || { cat "$log"; fail "no window appeared"; }
    eval "$(timeout 10 xdotool getwindowgeometry --shell "$wid")"
    lcd_crop=$(lcd_crop_for width)
}

# ---- The small screen ---------------------------------------------------------------------------

if [ "$QEL_E2E_PART" = small ]; then
    start_window
    echo "window $wid ${WIDTH}x${HEIGHT} at $X,$Y on 1366x768"
    [ $((X + WIDTH)) -le 1366 ] && [ $((Y + HEIGHT)) -le 768 ] ||
        fail "the first window (${WIDTH}x${HEIGHT} at $X,$Y) does not fit the screen"
    wait_for_menu "$work/menu.png"
    # The same main menu at 1:1 from the large screen, shrunk by dropping pixels and by area
    # averaging: the display must be much nearer the second.
    reference="$QEL_E2E_WORK/large/menu.png"
    best=""
    for by in width height; do
        crop=$(lcd_crop_for "$by")
        size=${crop%%+*}
        lcd_picture "$work/shown_$by.png" "$crop"
        convert "$reference" -filter point -resize "$size!" "$work/nearest_$by.png"
        convert "$reference" -scale "$size!" "$work/average_$by.png"
        d_average=$(difference "$work/shown_$by.png" "$work/average_$by.png")
        d_nearest=$(difference "$work/shown_$by.png" "$work/nearest_$by.png")
        echo "display $crop: $d_average from area averaging, $d_nearest from nearest pixels"
        if [ -z "$best" ] || above "$best" "$d_average"; then
            best=$d_average
            best_nearest=$d_nearest
        fi
    done
    [ "${crop%%x*}" -lt 384 ] || fail "the display is not below 1:1 on this screen"
    above 0.06 "$best" || fail "the display does not look like the menu shrunk smoothly"
    above "$best_nearest" "$best" || fail "the display is shrunk by dropping pixels"
    timeout 10 xdotool key ctrl+q
    expect_exit "$pid" 0 "Ctrl+Q" "$log"
    exit 0
fi

# ---- Computing with the PC keyboard --------------------------------------------------------------

# A cell of 18 x 24 display pixels at display x $2, y $3 (status bar included) of picture $1.
cell() { convert "$1" -crop "18x24+$2+$3" +repage "$4"; }

if [ "$QEL_E2E_PART" = calc ]; then
    # The general model puts the calculation application first in the menu.
    start_window --model=general
    wait_for_menu "$work/menu.png"
    press Return
    opened() {
        lcd_picture "$work/opened.png" &&
            above "$(difference "$work/menu.png" "$work/opened.png")" 0.05
    }
    opened || fail "Return in the main menu opened no application"
    type_text "1+2"
    press Return
    # The result line lies below the calculation line (display rows 48..71); its last
    # character ends at x 377.
    result_shown() {
        lcd_picture "$work/result.png" && cell "$work/result.png" 359 48 "$work/result_cell.png" &&
            above "$(spread "$work/result_cell.png")" 0.05
    }
    result_shown || fail "1+2 and Return showed no result"
    # The typed 3 on the new line (rows 72..95, x 0..17) is the oracle of the glyph.
    type_text 3
    # The text cursor alone also inks that cell, so the wait is for the cell to match the result.
    d=1
    typed_as_result() {
        lcd_picture "$work/typed.png" && cell "$work/typed.png" 0 72 "$work/typed_cell.png" &&
            cell "$work/typed.png" 359 48 "$work/result_cell.png" &&
            d=$(difference "$work/result_cell.png" "$work/typed_cell.png") && above 0.08 "$d"
    }
    wait_for 60 typed_as_result || true
    echo "result cell against the typed 3: $d"
    above 0.08 "$d" || fail "the result of 1+2 is not drawn as 3 ($d)"
    timeout 10 xdotool key ctrl+q
    expect_exit "$pid" 0 "Ctrl+Q" "$log"
    exit 0
fi

# ---- A new user's first steps ---------------------------------------------------------------------

if [ "$QEL_E2E_PART" = newuser ]; then
    start_window --model=general
    wait_for_menu "$work/menu.png"
    # The mouse on SHIFT (face 119..229 x 936..996): a tooltip window of this program appears.
    timeout 10 xdotool mousemove --window "$wid" "$(face_px 170)" "$(face_px 966)"
    timeout 10 xdotool mousemove --window "$wid" "$(face_px 174)" "$(face_px 966)"
    tooltip_shown() { [ "$(window_count "$pid")" -gt 1 ]; }
    wait_for 60 tooltip_shown || fail "no tooltip over the SHIFT key"
    tip=$(windows_of "$pid" | grep -v -x "$wid" | sed -n 1p)
    timeout 30 import -window "$tip" "$work/tooltip.png" 2>/dev/null || true
    timeout 10 xdotool mousemove --window "$wid" "$(face_px 500)" "$(face_px 600)"
    tooltip_gone() { [ "$(window_count "$pid")" -eq 1 ]; }
    wait_for 60 tooltip_gone || fail "the tooltip stays when the mouse leaves the key"

    # The window's menu, then its Keyboard item (access key K): the page of PC keys. The menu
    # holds the keyboard from before it shows.
    focus
    timeout 10 xdotool key shift+F10
    menu_open() { [ "$(window_count "$pid")" -gt 1 ]; }
    wait_for 60 menu_open || fail "shift+F10 did not open the window's menu"
    timeout 10 xdotool key k
    page=""
    page_open() {
        page=$(windows_of "$pid" | grep -v -x "$wid" | sed -n 1p)
        [ -n "$page" ] && [ "$(timeout 10 xdotool getwindowname "$page" 2>/dev/null)" = Keyboard ]
    }
    wait_for 60 page_open || fail "the Keyboard item opened no page"
    timeout 30 import -window "$page" "$work/keyboard_page.png" 2>/dev/null || true
    focus "$page"
    timeout 10 xdotool key Return
    page_closed() { [ "$(window_count "$pid")" -eq 1 ]; }
    wait_for 60 page_closed || fail "the Keyboard page did not close"

    # The notebook is the third entry of the general model's menu; NEW (F2) asks for a name.
    focus
    press 3 F2
    type_text NOTE1
    lcd_picture "$work/name_note1.png"
    press Return
    # Leaving the new document asks whether to save it: F1 (Yes).
    press Escape F1
    flash="$XDG_DATA_HOME/Qel/FLASH_Folder"
    saved() { [ -f "$flash/NOTE1.jn3" ]; }
    wait_for 60 saved || { ls -l "$flash" >&2; fail "the notebook was not saved as NOTE1.jn3"; }

    # A calculation (the first entry of the menu; launching it ends the notebook's hosting of
    # main memory), back to the main menu: main memory is on the PC now, with no close. The
    # calculator writes it before it waits for a key at the main menu (or earlier, when it was
    # idle for a while in the application), so once it waits there a kill loses nothing.
    press Next 1
    image="$XDG_DATA_HOME/Qel/BackupUserData/OFF.jm3"
    image_time() { stat -c %y "$image" 2>/dev/null || echo none; }
    before=$(image_time)
    type_text "7*6"
    press Return
    lcd_picture "$work/history_before.png"
    press Next
    [ "$(image_time)" != "$before" ] || fail "main memory was not written by the main menu"
    kill -KILL "$pid"
    wait_for 60 ended "$pid" || fail "SIGKILL did not end the program"
    start_window --model=general
    wait_for_menu "$work/menu_again.png"
    press 1
    lcd_picture "$work/history_after.png"
    # Only the history rows are compared: the input line's cursor blinks.
    for f in history_before history_after; do
        convert "$work/$f.png" -crop 100%x30%+0+0 +repage "$work/${f}_rows.png"
    done
    d=$(difference "$work/history_before_rows.png" "$work/history_after_rows.png")
    echo "the history after SIGKILL against before: $d"
    above 0.02 "$d" || fail "the calculation did not survive SIGKILL ($d)"
    timeout 10 xdotool key ctrl+q
    expect_exit "$pid" 0 "Ctrl+Q" "$log"
    exit 0
fi

# ---- The large screen ---------------------------------------------------------------------------

# Refusals that need no window: the usage, a bad command line, no display.
"$qel" --help >"$work/help.txt" 2>&1 || fail "--help ended with status $?"
grep -q -- "--model=NAME" "$work/help.txt" || fail "--help printed no usage"
grep -q "  SHIFT: Insert" "$work/help.txt" || fail "--help does not list the PC keys"
# -h is the help too, not a switch that starts a calculator without two applications.
env -u DISPLAY -u WAYLAND_DISPLAY "$qel" -h >"$work/short_help.txt" 2>&1 ||
    fail "-h ended with status $?"
cmp -s "$work/help.txt" "$work/short_help.txt" || fail "-h does not print the help of --help"
# A switch that leaves applications off is told on the terminal, in one line.
env -u DISPLAY -u WAYLAND_DISPLAY "$qel" -x >"$work/switch.txt" 2>&1 || true
[ "$(grep -c "Python and Distribution are off: argument -x" "$work/switch.txt")" -eq 1 ] ||
    fail "the switch -x was not told: $(cat "$work/switch.txt")"
status=0
"$qel" --no-such-option >"$work/bad.txt" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a bad command line ended with status $status"
grep -q "no-such-option" "$work/bad.txt" || fail "a bad command line was not named"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$qel" >"$work/nodisplay.txt" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "no display, yet status 0"
[ "$(wc -l <"$work/nodisplay.txt")" -eq 1 ] || fail "no display: not a one-line error"

start_window
echo "window $wid ${WIDTH}x${HEIGHT}, display at $lcd_crop"
[ "${lcd_crop%%x*}" -eq 384 ] || fail "the display is not at 1:1 where the screen has room"
hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
grep -q "minimum aspect ratio" <<<"$hints" || fail "no aspect hint: $hints"
xprop -id "$wid" _NET_WM_ICON >"$work/icon.txt"
grep -q "Icon (" "$work/icon.txt" || fail "the window has no icon"

wait_for_menu "$work/menu.png"

# Click EXE on the face: the selected application opens and the display changes.
hand_over timeout 10 xdotool mousemove --window "$wid" "$(face_px 814)" "$(face_px 1835)" click 1
app_open() {
    lcd_picture "$work/app.png" && above "$(difference "$work/menu.png" "$work/app.png")" 0.05
}
app_open || fail "a click on EXE did not open an application"

# Page Down is MENU on the PC keyboard: the same main menu comes back.
press Next
menu_back() {
    lcd_picture "$work/back.png" && ! above "$(difference "$work/menu.png" "$work/back.png")" 0.02
}
menu_back || fail "Page Down (MENU) did not bring the main menu back"

# A lower-case letter opens what its capital opens: some application, away from the menu.
type_text a
letter_open() {
    lcd_picture "$work/letter.png" &&
        above "$(difference "$work/menu.png" "$work/letter.png")" 0.05
}
letter_open || fail "typing a in the main menu opened nothing"
press Next

# Shift+F10 and the Menu key open the context menu (a window of its own, which holds the
# keyboard from before it shows); Escape closes it.
menu_open() { [ "$(window_count "$pid")" -gt 1 ]; }
menu_closed() { [ "$(window_count "$pid")" -eq 1 ]; }
for keys in shift+F10 Menu; do
    focus
    timeout 10 xdotool key "$keys"
    wait_for 60 menu_open || fail "$keys did not open the context menu"
    timeout 10 xdotool key Escape
    wait_for 60 menu_closed || fail "Escape did not close the context menu"
done

# A second copy for the same user ends without a window of its own and brings the first one to
# the front, over another program's window.
convert -size 700x700 xc:red "$work/cover.png"
display -geometry +0+0 "$work/cover.png" &
cover=$!
pids+=("$cover")
# ImageMagick's viewer names its window after the picture.
cover_window() { timeout 10 xdotool search --onlyvisible --name "cover.png" 2>/dev/null | sed -n 1p; }
has_cover() { [ -n "$(cover_window)" ]; }
wait_for 60 has_cover || fail "the covering window did not appear"
above_cover() {
    # Top-level windows, topmost first: the calculator's before the cover's.
    local order qel_at cover_at
    order=$(timeout 10 xwininfo -root -children | grep -o '^ *0x[0-9a-f]*' | tr -d ' ')
    qel_at=$(echo "$order" | grep -n -x "$(printf '0x%x' "$wid")" | cut -d: -f1)
    cover_at=$(echo "$order" | grep -n -x "$(printf '0x%x' "$(cover_window)")" |
        cut -d: -f1 | sed -n 1p)
    [ -n "$qel_at" ] && [ -n "$cover_at" ] && [ "$qel_at" -lt "$cover_at" ]
}
below_cover() { [ -n "$(cover_window)" ] && ! above_cover; }
wait_for 60 below_cover || fail "the cover did not go over the calculator"
"$qel" >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")
expect_exit "$second" 0 "second copy" "$work/second.log"
[ "$(timeout 10 xdotool search --onlyvisible --name ZENTRA 2>/dev/null | wc -l)" -eq 1 ] ||
    fail "more than one window"
wait_for 60 above_cover || fail "the second copy did not bring the first window to the front"
kill "$cover" 2>/dev/null || true

# Exit is the last item of the context menu: the window closes, the calculator thread stops and
# the settings are written with the version of their data.
timeout 10 xdotool mousemove --window "$wid" "$(face_px 500)" "$(face_px 600)" click 3
wait_for 60 menu_open || fail "a right click did not open the context menu"
timeout 10 xdotool key Up Return
expect_exit "$pid" 0 "Exit in the context menu" "$log"
ini="$XDG_DATA_HOME/Qel/BackupUserData/ApplicationData.ini"
grep -q "^FLANG" "$ini" || fail "the shell's settings were not written at close"
grep -q "^MajorVersion=3" "$ini" && grep -q "^MinorVersion=80" "$ini" ||
    fail "the settings do not record their data version"

# Ctrl+Q once the calculator waits for a key (while it works, closing breaks the work first).
close_with_ctrl_q() {
    wait_ready
    focus
    timeout 10 xdotool key ctrl+q
}

# The lock went with the first copy: a new one starts, and Ctrl+Q closes it as Exit does.
start_window
close_with_ctrl_q
expect_exit "$pid" 0 "Ctrl+Q" "$log"

# SIGTERM closes a copy the usual way.
start_window
wait_ready
kill -TERM "$pid"
expect_exit "$pid" 0 "SIGTERM" "$log"

# A main memory that cannot be saved at close is told (Retry / Close anyway): Retry saves once
# the folder is back; Close anyway ends with status 3 and leaves the image of the last save.
backup="$XDG_DATA_HOME/Qel/BackupUserData"
image="$backup/OFF.jm3"
[ -f "$image" ] || fail "no main-memory image was written at close"
# The dialog is the copy's second window; Return answers Retry, Escape Close anyway. Each dialog
# is a new window: the one answered last is in $dialog.
dialog=""
other_window() { windows_of "$1" | grep -v -x "$wid" | sed -n 1p; }
new_dialog() { local other; other=$(other_window "$pid"); [ -n "$other" ] && [ "$other" != "$dialog" ]; }
wait_save_dialog() {
    wait_for 180 new_dialog || { cat "$log"; fail "no dialog about the unsaved memory"; }
    dialog=$(other_window "$pid")
}
answer_save_dialog() {
    focus "$dialog"
    timeout 10 xdotool key "$1"
}
break_backup() { mv "$backup" "$backup.away" && : >"$backup"; }
mend_backup() { rm -f "$backup" && mv "$backup.away" "$backup"; }
start_window
wait_for_menu "$work/menu_save.png"
before=$(stat -c '%y %s' "$image")
break_backup
close_with_ctrl_q
wait_save_dialog
answer_save_dialog Return
# Still broken: asked again, and the copy is still there.
wait_save_dialog
ended "$pid" && fail "Retry with the folder still broken closed the window"
mend_backup
answer_save_dialog Return
expect_exit "$pid" 0 "Retry once the folder is back" "$log"
[ "$(stat -c '%y %s' "$image")" != "$before" ] || fail "Retry did not save the memory"
kept=$(md5sum <"$image")
start_window
wait_for_menu "$work/menu_save2.png"
break_backup
close_with_ctrl_q
wait_save_dialog
answer_save_dialog Escape
expect_exit "$pid" 3 "Close anyway" "$log"
mend_backup
[ "$(md5sum <"$image")" = "$kept" ] || fail "Close anyway changed the image of the last save"

# Temporaries a killed run left behind go at the next start, and only this program's names.
flash="$XDG_DATA_HOME/Qel/FLASH_Folder"
mkdir -p "$flash/PROGRAM"
: >"$flash/PROGRAM/.qel-Kill01.tmp"
: >"$backup/.qel-Kill02.tmp"
: >"$backup/.ApplicationData.ini.Kill03"
: >"$backup/.SysRAM.mem.Kill04"
: >"$backup/.notes.txt.Kill05"
start_window
for f in "$flash/PROGRAM/.qel-Kill01.tmp" "$backup/.qel-Kill02.tmp" \
    "$backup/.ApplicationData.ini.Kill03" "$backup/.SysRAM.mem.Kill04"; do
    [ ! -e "$f" ] || fail "the stale $f is still there"
done
[ -e "$backup/.notes.txt.Kill05" ] || fail "a file of another name was removed"
# A second copy holds no lock: it removes nothing of the running copy.
: >"$flash/.qel-Live01.tmp"
"$qel" >"$work/third.log" 2>&1 &
third=$!
pids+=("$third")
expect_exit "$third" 0 "second copy beside a running one" "$work/third.log"
[ -e "$flash/.qel-Live01.tmp" ] || fail "a second copy removed the running copy's temporary"
# Nor does a copy that reaches the same folder another way: through a link, through "/./", and
# with a runtime folder of its own; it ends at once, without a window of its own.
ln -s "$XDG_DATA_HOME" "$work/data_link"
mkdir -m 700 "$work/other_runtime"
for data in "$work/data_link" "$XDG_DATA_HOME/./"; do
    XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$work/other_runtime" "$qel" >"$work/fourth.log" 2>&1 &
    fourth=$!
    pids+=("$fourth")
    expect_exit "$fourth" 0 "second copy through $data" "$work/fourth.log"
    [ -e "$flash/.qel-Live01.tmp" ] || fail "a second copy through $data removed a temporary"
done
close_with_ctrl_q
expect_exit "$pid" 0 "Ctrl+Q after the temporaries" "$log"

# Settings written by a newer version: the refusal is shown, and the status says so.
sed -i 's/^MajorVersion=.*/MajorVersion=4/' "$ini"
start_copy
answer_dialog "$pid"
expect_exit "$pid" 1 "the newer-version refusal" "$log"
sed -i 's/^MajorVersion=.*/MajorVersion=3/' "$ini"

# A data folder that cannot be written (a file stands where it should be): one warning, and
# a second copy is still turned away while the first one runs. Closing keeps nothing there: it
# is told as a full disk is, and Close anyway ends with status 3.
readonly_data="$work/readonly"
mkdir -p "$readonly_data"
: >"$readonly_data/Qel"
XDG_DATA_HOME="$readonly_data" start_copy
first=$pid
first_log=$log
wait_for 180 has_window "$first" || fail "no warning about the data folder"
XDG_DATA_HOME="$readonly_data" start_copy
expect_exit "$pid" 0 "second copy over an unwritable folder" "$log"
ended "$first" && fail "the first copy over an unwritable folder ended"
answer_dialog "$first"
pid=$first
log=$first_log
wait_for 180 find_window_after_dialog || { cat "$log"; fail "no window after the warning"; }
dialog=""
close_with_ctrl_q
wait_save_dialog
answer_save_dialog Escape
expect_exit "$pid" 3 "Close anyway over an unwritable folder" "$log"
[ "$(grep -c "cannot be written" "$log")" -eq 1 ] || fail "not one warning about the folder"
exit 0
