#!/usr/bin/env bash
# End-to-end test of the data logger in the simulator window, in a virtual X display.
#
# The PC keyboard first opens STAT (the general model's second entry) and takes a picture of its
# empty list editor. From the main menu it then opens the data logger (the thirteenth entry:
# three rows down, first column), chooses the QENT device (F1), and sets a temperature sensor on
# CH1: SENSOR, KAVRO, the Temperature group and its first member. START (F6) answers the
# connection question and the start screen with EXE. The simulated device is then sampled in
# real time, 101 samples 0.2 s apart on the window's clock. In graph analysis, OPTN, MEMORY,
# LISTMEM and ALL store Time and the data as List 1 and List 2. STAT is opened again, and its
# list editor must now differ from the empty one. Ctrl+Q closes the window.
#
# Usage: datalogger_e2e_test.sh PATH_TO_QEL. Exits 77 (skipped) when Xvfb, xdotool or
# ImageMagick are missing or no virtual display can be started.
set -euo pipefail

qel=${1:?usage: datalogger_e2e_test.sh PATH_TO_QEL}
source "$(dirname "${BASH_SOURCE[0]}")/window_test_lib.sh"
record_test_outer datalogger "$0" "$@"
record_test_start "$qel"
press Right Return
lcd_picture "$wid" "$work/stat_empty.png" || fail "no picture of the empty list editor"
press Next Down Down Down Left Return
press F1
press F1 F2 Down Return Return
lcd_picture "$wid" "$work/setup.png" || fail "no picture of the setup menu"
press F6 Return Return
lcd_picture "$wid" "$work/analysis.png" || fail "no picture of the graph analysis"
press Home F2 F1 F1 Return Escape
press Escape Escape Next Up Up Up Right Return
lcd_picture "$wid" "$work/stat_lists.png" || fail "no picture of the list editor"
difference=$( (compare -metric RMSE "$work/stat_empty.png" "$work/stat_lists.png" null: 2>&1 ||
    true) | sed 's/.*(\(.*\))/\1/')
echo "list editor difference: $difference"
above "$difference" 0.01 || fail "the list editor shows no sampled lists ($difference)"
record_test_close
tr -d '\r' <"$log" >"$work/lines.txt"
grep -qxF -- "[@T-RAX4]" "$work/lines.txt" || { cat "$log"; fail "the log does not name the data logger"; }
exit 0
