#!/usr/bin/env bash
# Y1 = X^2 drawn in the simulator window under a virtual X display: Graph is opened from the
# main menu with the PC keys, Y1 is typed as x^2 and stored with Enter (EXE), F6 (DRAW) draws
# it, and the picture of the display must show the blue curve: a U whose lowest point lies at
# the middle column of the display, with both arms reaching the top of the graph area. Then
# trace (SHIFT is Insert) takes three RIGHTs typed 12 ms apart, faster than each step is worked
# off: three LEFTs typed slowly must bring the cursor back to where it started, which they do
# not when one of the quick keys was lost.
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
for tool in Xvfb mkfifo xdotool import convert compare; do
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

fail() {
    echo "FAIL: $*"
    exit 1
}
wait_for() {
    local tries=$(($1 * 2))
    shift
    while [ "$tries" -gt 0 ]; do
        if "$@"; then return 0; fi
        sleep 0.5
        tries=$((tries - 1))
    done
    return 1
}

"$qel" >"$work/qel.log" 2>&1 &
pid=$!
trap 'kill -KILL $pid 2>/dev/null || true' EXIT
find_window() { wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sed -n 1p); [ -n "$wid" ]; }
wait_for 90 find_window || { cat "$work/qel.log"; fail "no window appeared"; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
# The LCD's place in the face (996 x 2046) scaled to the window.
crop=$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    k = w / 996; if (h / 2046 < k) k = h / 2046
    printf "%dx%d+%d+%d", 2 * int(384 * k), 2 * int(216 * k), 2 * int(57 * k), 2 * int(130 * k)
}')
shot=0
lcd_picture() {
    shot=$((shot + 1))
    import -window "$wid" "$work/window$shot.png" 2>/dev/null || return 1
    convert "$work/window$shot.png" -crop "$crop" +repage "$1"
}
spread() { convert "$1" -format "%[fx:standard_deviation]" info:; }
has_menu() { lcd_picture "$work/menu.png" && awk -v s="$(spread "$work/menu.png")" 'BEGIN { exit !(s > 0.05) }'; }
wait_for 90 has_menu || fail "the display stays blank (no main menu)"
sleep 2

key() {
    xdotool windowfocus "$wid" 2>/dev/null || true
    xdotool key "$@"
    sleep 0.7
}
# A click on the face's X,θ,T key (face rectangle 119, 1170, 110 x 60).
face_px() { awk -v v="$1" -v w="$WIDTH" 'BEGIN { printf "%d", int(v * w / 996) }'; }
click_xtt() {
    xdotool mousemove --window "$wid" "$(face_px 174)" "$(face_px 1200)" click 1
    sleep 0.7
}
# Graph is the fifth icon of the main menu; then Y1 = X^2 (X^2-4 for solve), EXE, DRAW.
key Right Right Right Right Return
sleep 2
click_xtt
key asciicircum 2
# (RIGHT leaves the exponent of the natural input first.)
if [ "$mode" = solve ]; then key Right minus 4; fi
key Return
key F6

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
curve_shown() {
    lcd_picture "$work/graph.png" && [ "$(blue_pixels "$work/graph.png")" -gt 150 ]
}
wait_for 90 curve_shown || fail "no curve on the display"
sleep 2
lcd_picture "$work/graph.png"
size=${crop%%+*}
w=${size%%x*}
h=${size##*x}
differs() { [ "$(compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 | cut -d' ' -f1)" != 0 ]; }
close_window() {
    xdotool windowfocus "$wid" 2>/dev/null || true
    xdotool key ctrl+q
    wait_for 60 bash -c "! kill -0 $pid 2>/dev/null" || fail "the window did not close"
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
    key Insert F5
    key F1
    root_at() { lcd_picture "$work/root$1.png" && near "$(cursor_at "$work/root$1.png")" "$2" 120; }
    wait_for 60 root_at 1 132 || fail "ROOT is not at X=-2 (cursor: $(cursor_at "$work/root1.png"))"
    echo "ROOT: X=-2"
    key Right
    wait_for 60 root_at 2 252 || fail "RIGHT is not at X=2 (cursor: $(cursor_at "$work/root2.png"))"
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
key Insert F1
sleep 1.5
lcd_picture "$work/trace.png"
body "$work/trace.png" "$work/trace_body.png"
xdotool windowfocus "$wid" 2>/dev/null || true
xdotool key --delay 12 Right Right Right
sleep 1.5
lcd_picture "$work/trace_right.png"
body "$work/trace_right.png" "$work/trace_right_body.png"
differs "$work/trace_body.png" "$work/trace_right_body.png" || fail "RIGHT did not move the trace cursor"
key Left
key Left
key Left
sleep 1
lcd_picture "$work/trace_back.png"
body "$work/trace_back.png" "$work/trace_back_body.png"
if differs "$work/trace_body.png" "$work/trace_back_body.png"; then
    fail "three slow LEFTs do not undo three quick RIGHTs: a quick key was lost"
fi
echo "trace took three quick RIGHTs"
close_window
