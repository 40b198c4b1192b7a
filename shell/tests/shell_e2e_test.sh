#!/usr/bin/env bash
# End-to-end test of the simulator window in a virtual X display: the window comes up with the
# main menu on its display; a click on the face's EXE key opens the selected application; the
# PC key Page Down (MENU) brings the same main menu back; a second copy ends quietly; Exit in
# the context menu closes the window, stops the calculator and writes the settings; a new copy
# then starts and SIGTERM closes it the same way.
#
# Usage: shell_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when xvfb-run, xdotool or
# ImageMagick are missing.
set -euo pipefail

qel=${1:?usage: shell_e2e_test.sh PATH_TO_QEL}
for tool in xvfb-run xdotool import convert compare; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is missing"
        exit 77
    fi
done

# Re-run inside a virtual display of our own. A machine that cannot run a virtual X server at
# all (no permission for its sockets, say) skips the test rather than failing it.
if [ -z "${QEL_E2E_INNER:-}" ]; then
    if ! xvfb-run -a -s "-nolisten tcp" true >/dev/null 2>&1; then
        echo "SKIP: no virtual X display can be started here"
        exit 77
    fi
    QEL_E2E_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1100x24 -nolisten tcp" "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qel_e2e.XXXXXX")
export HOME="$work/home" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_DATA_HOME"
# The toolkit's own libraries keep allocations until exit; only this program's leaks matter,
# and the unit tests check those.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export NO_AT_BRIDGE=1 GTK_A11Y=none

pids=()
cleanup() {
    local status=$?
    for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
    if [ "$status" -ne 0 ]; then
        echo "FAILED; pictures and logs kept in $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# Polls "$@" every half second for up to $1 seconds.
wait_for() {
    local limit=$1
    shift
    local tries=$((limit * 2))
    while [ "$tries" -gt 0 ]; do
        if "$@"; then return 0; fi
        sleep 0.5
        tries=$((tries - 1))
    done
    return 1
}

ended() { ! kill -0 "$1" 2>/dev/null; }

window_of() {
    xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1
}

"$qel" >"$work/qel.log" 2>&1 &
pid=$!
pids+=("$pid")

wid=""
find_window() { wid=$(window_of "$pid"); [ -n "$wid" ]; }
wait_for 90 find_window || fail "no window appeared"

# The window's size gives the face scale; the LCD lies at 2 x trunc(57k), 2 x trunc(130k),
# 2 x trunc(384k) by 2 x trunc(216k).
eval "$(xdotool getwindowgeometry --shell "$wid")"
scale_of() { awk -v v="$1" -v w="$WIDTH" 'BEGIN { printf "%d", 2 * int(v * w / 996) }'; }
face_px() { awk -v v="$1" -v w="$WIDTH" 'BEGIN { printf "%d", int(v * w / 996) }'; }
lcd_crop="$(scale_of 384)x$(scale_of 216)+$(scale_of 57)+$(scale_of 130)"
echo "window $wid ${WIDTH}x${HEIGHT}, display at $lcd_crop"

shot=0
# Takes a picture of the LCD area into $1.
lcd_picture() {
    shot=$((shot + 1))
    import -window "$wid" "$work/window$shot.png" 2>/dev/null || return 1
    convert "$work/window$shot.png" -crop "$lcd_crop" +repage "$1"
}
# How much a picture varies (0: a single colour).
spread() { convert "$1" -format "%[fx:standard_deviation]" info:; }
# The normalised RMS difference of two pictures of the same size (0 to 1).
difference() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

has_picture() { lcd_picture "$work/menu.png" && above "$(spread "$work/menu.png")" 0.05; }
wait_for 90 has_picture || fail "the display stays blank (no main menu)"
# Let the start-up finish drawing before the reference picture is kept.
sleep 2
lcd_picture "$work/menu.png"

# Click EXE on the face: the selected application opens and the display changes.
xdotool mousemove --window "$wid" "$(face_px 814)" "$(face_px 1835)" click 1
app_open() {
    lcd_picture "$work/app.png" && above "$(difference "$work/menu.png" "$work/app.png")" 0.05
}
wait_for 60 app_open || fail "a click on EXE did not open an application"

# Page Down is MENU on the PC keyboard: the same main menu comes back.
xdotool key Next
menu_back() {
    lcd_picture "$work/back.png" && ! above "$(difference "$work/menu.png" "$work/back.png")" 0.02
}
wait_for 60 menu_back || fail "Page Down (MENU) did not bring the main menu back"

# A second copy for the same user ends quietly, without a window of its own.
"$qel" >"$work/second.log" 2>&1 &
second=$!
pids+=("$second")
wait_for 60 ended "$second" || fail "the second copy did not end"
wait "$second" || fail "the second copy ended with status $?"
[ "$(xdotool search --onlyvisible --name ZENTRA 2>/dev/null | wc -l)" -eq 1 ] ||
    fail "more than one window"

# Exit is the last item of the context menu: the window closes, the calculator thread stops and
# the settings are written.
xdotool mousemove --window "$wid" "$(face_px 500)" "$(face_px 600)" click 3
# The pop-up menu needs a moment to take the keyboard.
sleep 2
xdotool key Up Return
wait_for 60 ended "$pid" || fail "Exit in the context menu did not close the window"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { cat "$work/qel.log"; fail "qel ended with status $status"; }
grep -q "^FLANG" "$XDG_DATA_HOME/Qel/BackupUserData/ApplicationData.ini" ||
    fail "the shell's settings were not written at close"

# The lock went with the first copy: a new one starts, and SIGTERM closes it the usual way.
"$qel" >"$work/third.log" 2>&1 &
pid=$!
pids+=("$pid")
wait_for 90 find_window || fail "no window after a restart"
kill -TERM "$pid"
wait_for 60 ended "$pid" || fail "the window did not close on SIGTERM"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { cat "$work/third.log"; fail "qel ended with status $status on SIGTERM"; }

echo "shell end-to-end: 1 passed, 0 failed"
