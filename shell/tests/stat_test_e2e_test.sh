#!/usr/bin/env bash
# End-to-end test of a STAT hypothesis test in the simulator window, in a virtual X display.
#
# The PC keyboard opens STAT from the general model's main menu (its second entry), chooses TEST,
# Z, 1-SAMPLE (F3 F1 F1), switches the form to Variable (F2), types μ0 0, σ 1, x̄ 1.5 and n 1,
# and executes (Return). The window records a key log meanwhile; F12 captures the result screen,
# whose result text is the p line: p of the two-sided test with z = 1.5. Ctrl+Q closes the
# window.
#
# Usage: stat_test_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or ImageMagick
# are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: stat_test_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer stat "$0" "$@"
record_test_start "$qel"
press Right Return
press F3 F1 F1 F2
press Down Down 0 Return 1 Return 1 period 5 Return 1 Return
lcd_picture "$wid" "$work/form.png" || fail "no picture of the form"
press Return
lcd_picture "$wid" "$work/result.png" || fail "no picture of the result screen"
press F12
record_test_close
tr -d '\r' <"$base.other" >"$work/others.txt" || fail "no other captures beside the log"
cat "$work/others.txt"
# The result text of the capture: the bytes of the block 0x22 that follows the four length
# digits and the 48-byte state block, up to its terminator.
fields=()
read -r -a fields <<<"$(grep "^Other0001" "$work/others.txt" | cut -f2)"
[ "${fields[52]:-}" = "22" ] || fail "the capture has no result text"
text=""
for ((i = 56; i < ${#fields[@]}; ++i)); do
    [ "${fields[i]}" = "00" ] && break
    text+=$(printf "\\x${fields[i]}")
done
echo "result text: $text"
# p = erfc(1.5 / sqrt 2) = 0.1336144...
case "$text" in
    p=0.133614*) ;;
    *) fail "the result reads '$text', not p=0.133614..." ;;
esac
exit 0
