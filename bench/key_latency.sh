#!/usr/bin/env bash
# Key to changed display in the simulator's window: starts the simulator (general model) in a
# virtual X display of its own, opens the first application with Return, and lets key_latency
# press keys and time each change of the display area. Fresh settings and data folders in a
# temporary folder.
#
# Usage: bench/key_latency.sh PATH_TO_QEL PATH_TO_KEY_LATENCY [SAMPLES]
# (for instance build/release/shell/qel build/release/bench/key_latency 40); run it under
# taskset -c 2-7 like every benchmark.
set -euo pipefail
qel=$(realpath "${1:?usage: key_latency.sh PATH_TO_QEL PATH_TO_KEY_LATENCY [SAMPLES]}")
meter=$(realpath "${2:?usage: key_latency.sh PATH_TO_QEL PATH_TO_KEY_LATENCY [SAMPLES]}")
samples=${3:-40}

if [ -z "${QEL_LATENCY_INSIDE:-}" ]; then
    QEL_LATENCY_INSIDE=1 exec "$(dirname "$0")/../scripts/with_xvfb.sh" \
        -s "-screen 0 1280x1100x24 -nolisten tcp" "$0" "$qel" "$meter" "$samples"
fi

source "$(dirname "$0")/window_meter_lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/qel_latency.XXXXXX")
export HOME="$work/home" XDG_DATA_HOME="$work/data" NO_AT_BRIDGE=1 GTK_A11Y=none
mkdir -p "$HOME" "$XDG_DATA_HOME"
"$qel" --model=general >"$work/qel.log" 2>&1 &
pid=$!
finish() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

wait_window_of "$pid" 120 0.5 "$work/qel.log"
sleep 3
xdotool windowfocus "$wid" 2>/dev/null || true
sleep 0.5
xdotool key Return # the first application of the menu
sleep 2
display_area_of "$wid"
"$meter" "$wid" "$x" "$y" "$w" "$h" "$samples"
