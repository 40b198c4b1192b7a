#!/usr/bin/env bash
# End-to-end test of the STAT application in the simulator window, in a virtual X display.
#
# The PC keyboard opens STAT from the general model's main menu (its second entry: one column
# right), types 2, 4 and 9 into List 1 and runs 1-Variable statistics from CALC (F2, F1). The
# window records a key log meanwhile; F12 captures the result page's top line, the mean x̄,
# which must read 5, and the result page must differ from the list editor. Ctrl+Q closes the
# window.
#
# Usage: stat_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or ImageMagick are
# missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: stat_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer stat "$0" "$@"
record_test_start "$qel"
press Right Return
press 2 Return 4 Return 9 Return
lcd_picture "$wid" "$work/lists.png" || fail "no picture of the list editor"
press F2 F1
lcd_picture "$wid" "$work/result.png" || fail "no picture of the result page"
difference=$( (compare -metric RMSE "$work/lists.png" "$work/result.png" null: 2>&1 || true) |
    sed 's/.*(\(.*\))/\1/')
above "$difference" 0.01 || fail "the 1-Variable page looks like the list editor ($difference)"
press F12
record_test_close
tr -d '\r' <"$log" >"$work/lines.txt"
grep -qxF -- "[@STAT]" "$work/lines.txt" || { cat "$log"; fail "the log does not name STAT"; }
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
mean=$(result_of 1 | sed 's/ *$//')
[ "$mean" = "5" ] || fail "x̄ reads '$mean', not 5"
exit 0
