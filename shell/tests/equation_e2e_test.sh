#!/usr/bin/env bash
# End-to-end test of the Equation application in the simulator window, in a virtual X display.
#
# The PC keyboard opens Equation from the general model's main menu (its tenth entry: two rows
# down, one column right), chooses Polynomial (F2) of degree 2 (F1), types the coefficients of
# X² − 3X + 2 and solves (F1). The window records a key log meanwhile; F12 captures the screen's
# result, the value line of the root under the cursor: 2, then after DOWN 1. Ctrl+Q closes the
# window.
#
# Usage: equation_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or ImageMagick
# are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: equation_e2e_test.sh PATH_TO_QEL}
for tool in Xvfb xdotool import convert compare; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is missing"
        exit 77
    fi
done
with_display() {
    "$(dirname "${BASH_SOURCE[0]}")/../../scripts/with_xvfb.sh" "$@"
}

if [ -z "${QEL_EQUATION_PART:-}" ]; then
    if ! with_display -s "-nolisten tcp" true >/dev/null 2>&1; then
        echo "SKIP: no virtual X display can be started here"
        exit 77
    fi
    work=$(mktemp -d "${TMPDIR:-/tmp}/qel_equation_e2e.XXXXXX")
    finish() {
        local status=$?
        if [ "$status" -ne 0 ]; then
            echo "FAILED; files kept in $work"
        else
            rm -rf "$work"
        fi
    }
    trap finish EXIT
    QEL_EQUATION_WORK=$work QEL_EQUATION_PART=1 \
        with_display -s "-screen 0 1280x1100x24 -nolisten tcp" "$0" "$@"
    echo "equation end-to-end: passed"
    exit 0
fi

work=$QEL_EQUATION_WORK
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export NO_AT_BRIDGE=1 GTK_A11Y=none
export HOME="$work/home" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_DATA_HOME"

source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"

fail() {
    echo "FAIL: $*"
    exit 1
}

"$qel" --model=general --key-log-record >"$work/qel.log" 2>&1 &
pid=$!
pids+=("$pid")
wait_for 90 has_window "$pid" || { cat "$work/qel.log"; fail "no window appeared"; }
wid=$(window_of "$pid")
menu_shown() { lcd_picture "$wid" "$work/menu.png" && above "$(spread "$work/menu.png")" 0.05; }
wait_for 90 menu_shown || fail "the main menu did not show"
sleep 2
xdotool windowfocus "$wid" 2>/dev/null || true
sleep 0.5
# One key at a time: a key typed before the calculator asks for the next one is dropped while
# a key log is recorded.
press() {
    for key in "$@"; do
        xdotool key "$key"
        sleep 1
    done
}
press Down Down Right Return
# Polynomial, degree 2: 1, 0 - 3 (the PC keyboard has no negative sign), 2; SOLVE.
press F2 F1
press 1 Return 0 minus 3 Return 2 Return
lcd_picture "$wid" "$work/input.png" || fail "no picture of the coefficients"
press F1
lcd_picture "$wid" "$work/result.png" || fail "no picture of the roots"
difference=$( (compare -metric RMSE "$work/input.png" "$work/result.png" null: 2>&1 || true) |
    sed 's/.*(\(.*\))/\1/')
above "$difference" 0.01 || fail "the roots screen looks like the coefficients ($difference)"
# Each capture records the value line of the root under the cursor.
press F12 Down F12
sleep 1
xdotool key ctrl+q
wait_for 60 ended "$pid" || fail "the window did not close"

logs="$XDG_DATA_HOME/Qel/KeyLogs"
log=$(ls "$logs"/rec_*.log 2>/dev/null | sed -n 1p)
[ -n "$log" ] || { cat "$work/qel.log"; fail "no key log was recorded in $logs"; }
base=${log%.log}
tr -d '\r' <"$base.other" >"$work/others.txt" || fail "no other captures beside the log"
cat "$work/others.txt"
# The result text of capture n: the bytes of the block 0x22 that follows the four length
# digits and the 48-byte state block, up to its terminator.
result_of() {
    local fields
    read -r -a fields <<<"$(grep "^Other$(printf '%04d' "$1")" "$work/others.txt" | cut -f2)"
    [ "${fields[52]:-}" = "22" ] || return 0
    local text="" i
    for ((i = 56; i < ${#fields[@]}; ++i)); do
        [ "${fields[i]}" = "00" ] && break
        text+=$(printf "\\x${fields[i]}")
    done
    printf '%s' "$text"
}
first=$(result_of 1)
second=$(result_of 2)
[ "$first" = "2" ] || fail "the first root reads '$first', not 2"
[ "$second" = "1" ] || fail "the second root reads '$second', not 1"
exit 0
