#!/usr/bin/env bash
# Y1 = X^2 drawn in the simulator window under a virtual X display: Graph is opened from the
# main menu with the PC keys, Y1 is typed as x^2 and stored with Enter (EXE), F6 (DRAW) draws
# it, and the picture of the display must show the blue curve: a U whose lowest point lies at
# the middle column of the display, with both arms reaching the top of the graph area. Then
# trace (SHIFT is Insert) gets three RIGHTs typed 12 ms apart, faster than each step is worked
# off: the window hands all three to the calculator and the cursor moves; as many LEFTs as took
# effect bring it back to where it started. (Whether a key typed ahead is kept depends on how
# long the work before it took, which the headless test of the trace screen fixes on its
# simulated clock: graph_list_screen_test.cpp.)
#
# With the second argument "solve", Y1 = X^2-4 is drawn instead and G-SOLVE ROOT (SHIFT F5, F1)
# runs: the magenta cursor must stand on the root X=-2 (display column 132 in the INITIAL window,
# where a dot is 1/30: 3 + (-2 + 6.3) * 30) on the x axis (display row 120), and RIGHT must take
# it to the root X=2 (column 252), the readout band changing with it.
#
# Usage: graph_window_test.sh PATH_TO_QEL [solve]. Exits 77 (skipped) when Xvfb, xdotool or
# ImageMagick are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: graph_window_test.sh PATH_TO_QEL [solve]}
mode=${2:-trace}
for tool in Xvfb mkfifo xdotool xprop import convert compare; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is missing"
        exit 77
    fi
done

# Every virtual display is a server of its own that picks a free display number itself
# (scripts/with_xvfb.sh), so runs side by side on one machine never meet.
with_display() {
    "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/with_xvfb.sh" "$@"
}

if [ -z "${QEL_GRAPH_WORK:-}" ]; then
    if ! with_display -s "-nolisten tcp" true >/dev/null 2>&1; then
        echo "SKIP: no virtual X display can be started here"
        exit 77
    fi
    work=$(mktemp -d "${TMPDIR:-/tmp}/qel_graph.XXXXXX")
    status=0
    QEL_GRAPH_WORK=$work with_display -s "-screen 0 1280x1100x24 -nolisten tcp" "$0" "$@" ||
        status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAILED; pictures and logs kept in $work"
        exit "$status"
    fi
    rm -rf "$work"
    echo "graph window: 1 passed, 0 failed"
    exit 0
fi

work=$QEL_GRAPH_WORK
export HOME="$work/home" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_DATA_HOME"
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export NO_AT_BRIDGE=1 GTK_A11Y=none

source "$(dirname "${BASH_SOURCE[0]}")/../../../shell/tests/window_test_lib.sh"

"$qel" >"$work/qel.log" 2>&1 &
pid=$!
pids+=("$pid")
find_window() { wid=$(window_of "$pid"); [ -n "$wid" ]; }
wait_for 180 find_window || { cat "$work/qel.log"; fail "no window appeared"; }
eval "$(timeout 10 xdotool getwindowgeometry --shell "$wid")"
# The LCD's place in the face (996 x 2046) scaled to the window.
crop=$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    k = w / 996; if (h / 2046 < k) k = h / 2046
    printf "%dx%d+%d+%d", 2 * int(384 * k), 2 * int(216 * k), 2 * int(57 * k), 2 * int(130 * k)
}')
shot=0
lcd_picture() {
    shot=$((shot + 1))
    timeout 30 import -window "$wid" "$work/window$shot.png" 2>/dev/null || return 1
    convert "$work/window$shot.png" -crop "$crop" +repage "$1"
}
# Each key goes once the calculator waits for it (press, window_test_lib.sh): the display then
# shows what the key before did.
wait_ready
lcd_picture "$work/menu.png" && above "$(spread "$work/menu.png")" 0.05 ||
    fail "the display is blank (no main menu)"
focus

# A click on the face's X,θ,T key (face rectangle 119, 1170, 110 x 60).
face_px() { awk -v v="$1" -v w="$WIDTH" 'BEGIN { printf "%d", int(v * w / 996) }'; }
click_xtt() {
    hand_over timeout 10 xdotool mousemove --window "$wid" "$(face_px 174)" "$(face_px 1200)" click 1
}
# Graph is the fifth icon of the main menu; then Y1 = X^2 (X^2-4 for solve), EXE, DRAW.
press Right Right Right Right Return
click_xtt
press asciicircum 2
# (RIGHT leaves the exponent of the natural input first.)
if [ "$mode" = solve ]; then press Right minus 4; fi
press Return F6

# The blue pixels of the display: those with a strong blue and little red and green (the
# curve's colour), one "column row" line each.
blue_pixels() {
    convert "$1" txt:- | awk -F'[ ,:()]+' '
        NR > 1 {
            x = $1; y = $2; r = $3; g = $4; b = $5
            if (b > 180 && r < 90 && g < 90) { print x, y }
        }' >"$work/blue.txt"
    wc -l <"$work/blue.txt"
}
lcd_picture "$work/graph.png" && [ "$(blue_pixels "$work/graph.png")" -gt 150 ] ||
    fail "no curve on the display"
size=${crop%%+*}
w=${size%%x*}
h=${size##*x}
differs() { [ "$(compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 | cut -d' ' -f1)" != 0 ]; }
close_window() {
    wait_ready
    focus
    timeout 10 xdotool key ctrl+q
    wait_for 180 ended "$pid" || fail "the window did not close"
    exit 0
}

if [ "$mode" = solve ]; then
    # The middle of the magenta cursor's pixels (strong red and blue, little green) in display
    # pixels (the picture is the display scaled by w / 384), or "none".
    cursor_at() {
        convert "$1" txt:- | awk -F'[ ,:()]+' -v w="$w" '
            NR > 1 && $3 > 180 && $5 > 180 && $4 < 90 { x += $1; y += $2; n++ }
            END { if (n < 10) { print "none"; exit }
                  k = w / 384; printf "%d %d\n", x / n / k, y / n / k }'
    }
    near() {  # near "X Y" COLUMN ROW: within 4 display pixels both ways
        [ "$1" != none ] || return 1
        awk -v a="$1" -v c="$2" -v r="$3" 'BEGIN { split(a, p, " ")
            dx = p[1] - c; dy = p[2] - r; exit !(dx * dx <= 16 && dy * dy <= 16) }'
    }
    readout_band() { convert "$1" -crop "${w}x$((h * 42 / 216))+0+$((h * 174 / 216))" +repage "$2"; }
    press Insert F5 F1
    root_at() { lcd_picture "$work/root$1.png" && near "$(cursor_at "$work/root$1.png")" "$2" 120; }
    root_at 1 132 || fail "ROOT is not at X=-2 (cursor: $(cursor_at "$work/root1.png"))"
    echo "ROOT: X=-2"
    press Right
    root_at 2 252 || fail "RIGHT is not at X=2 (cursor: $(cursor_at "$work/root2.png"))"
    readout_band "$work/root1.png" "$work/band1.png"
    readout_band "$work/root2.png" "$work/band2.png"
    differs "$work/band1.png" "$work/band2.png" || fail "the readout did not change with the root"
    echo "then RIGHT: X=2"
    close_window
fi
count=$(blue_pixels "$work/graph.png")
echo "blue pixels: $count on a ${w}x${h} display"
# Lowest point (largest row) near the middle column; pixels near the top on both sides.
awk -v w="$w" -v h="$h" '
    { if ($2 > low) { low = $2; lowx = $1 }
      if ($2 < 0.25 * h) { if ($1 < 0.5 * w) left++; else right++ } }
    END {
        printf "lowest blue pixel at (%d, %d); top pixels left %d, right %d\n", lowx, low, left, right
        if (lowx < 0.45 * w || lowx > 0.55 * w) exit 1
        if (low < 0.45 * h || low > 0.65 * h) exit 1
        if (left < 5 || right < 5) exit 1
    }' "$work/blue.txt" || fail "the blue pixels do not form the parabola"

# The display below the status bar (whose clock may change meanwhile).
band=$((h * 24 / 216))
body() { convert "$1" -crop "${w}x$((h - band))+0+$band" +repage "$2"; }
press Insert F1
lcd_picture "$work/trace.png"
body "$work/trace.png" "$work/trace_body.png"
# Three RIGHTs at once, while the calculator waits: the window hands all three over.
wait_ready
before=$handed
timeout 10 xdotool key --delay 12 Right Right Right
wait_briefly 180 ready_after $((before + 2)) || fail "the window did not hand over three quick RIGHTs"
lcd_picture "$work/trace_right.png"
body "$work/trace_right.png" "$work/trace_right_body.png"
differs "$work/trace_body.png" "$work/trace_right_body.png" || fail "RIGHT did not move the trace cursor"
# As many LEFTs as RIGHTs took effect bring the cursor back: one at least, three at most.
back=0
while [ "$back" -lt 3 ]; do
    press Left
    back=$((back + 1))
    lcd_picture "$work/trace_back.png"
    body "$work/trace_back.png" "$work/trace_back_body.png"
    differs "$work/trace_body.png" "$work/trace_back_body.png" || break
done
differs "$work/trace_body.png" "$work/trace_back_body.png" &&
    fail "three LEFTs do not undo the quick RIGHTs"
echo "trace took $back of three quick RIGHTs"
close_window
