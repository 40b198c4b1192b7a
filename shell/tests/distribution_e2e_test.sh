#!/usr/bin/env bash
# End-to-end test of the Distribution application in the simulator window, in a virtual X
# display.
#
# The PC keyboard opens Distribution from the general model's main menu (its eighteenth entry:
# four rows down, one column right), chooses Normal (one below Binomial, where the list starts),
# sets the tail to the central one (F2), types Lower 0 - 1 (the PC keyboard has no negative sign)
# and Upper 1, and executes (Return) with σ 1 and μ 0 as they stand. The result graph shows;
# F12 captures its result text, the probability line with its values in full. Ctrl+Q closes the
# window.
#
# Usage: distribution_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or
# ImageMagick are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: distribution_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer distribution "$0" "$@"
record_test_start "$qel"
press Down Down Down Down Right Return
press Down Return
press F2 Down 0 minus 1 Return 1 Return
lcd_picture "$wid" "$work/form.png" || fail "no picture of the form"
press Return
lcd_picture "$wid" "$work/graph.png" || fail "no picture of the graph"
press F12
record_test_close
tr -d '\r' <"$base.other" >"$work/others.txt" || fail "no other captures beside the log"
cat "$work/others.txt"
text=$(capture_result_of 1)
[ -n "$text" ] || fail "the capture has no result text"
echo "result text: $text"
# P(-1 <= X <= 1) = erf(1 / sqrt 2) = 0.68268949213...
case "$text" in
    *")=0.6826894921"*) ;;
    *) fail "the result reads '$text', not ...)=0.6826894921" ;;
esac
exit 0
